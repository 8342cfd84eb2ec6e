#pragma once

#include <Tremdex/TremdexExport.h>
#include <Utils/SharedFromThis.h>

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVector>

#include <boost/shared_ptr.hpp>

#include <memory>

namespace dorvan {
namespace quor {
namespace tremdex {

class AcquisitionDataImpl;

// One opened acceleration recording: a title, the sampling frequency of its acceleration
// channels, any number of channels keyed by channel id (each tagged with the axis it
// measures, samples in m/s²) and one digital marker channel with its own frequency.
// Readers fill it; once handed out it is only read, always by axis.
class TREMDEX_EXPORT AcquisitionData : public QObject, public dorvan::kel::utils::SharedFromThis<AcquisitionData>
{
    Q_OBJECT

public:
    enum ChannelDirection
    {
        NO_DIRECTION = 0,
        X_DIRECTION = 1,
        Y_DIRECTION = 2,
        Z_DIRECTION = 3
    };
    Q_ENUM(ChannelDirection)

    // Axis labels: 0 "No Direction", 1 "X", 2 "Y", 3 "Z".
    static const QMap<ChannelDirection, QString> ACCELERATION_DIRECTION;

    AcquisitionData();
    ~AcquisitionData() override;

    // Inserts the channel, or replaces direction and samples of an existing id.
    void AddAccelerationData(int id, const QVector<double>& samples, ChannelDirection direction);
    void AddDigitalChannelData(const QVector<short>& samples, unsigned int frequency);
    void SetSamplingFrequency(int frequency);
    void SetTitle(const QString& title);
    // Returns true when a channel with that id exists (its direction is then the new one).
    bool ChangeDirectionOfAccelerationData(int id, ChannelDirection direction);
    bool RemoveAccelerationData(int id);

    QString GetTitle() const;
    double GetSamplingFrequency() const;
    // Directions of the channels that have one, ascending; repeats are kept.
    QList<ChannelDirection> GetDataDirections() const;
    // The samples of the channel with that direction (the highest id when several); empty when none.
    QVector<double> GetDataByDirection(ChannelDirection direction) const;
    // The shortest sample count among the channels that have a direction; 0 when none has.
    unsigned int GetDataSize() const;
    // GetDataSize() time stamps i / frequency + offset, in seconds.
    QVector<double> GetTimestamps(double offset) const;
    // Sample count of the lowest channel id over the sampling frequency; 0 without channel or frequency.
    double GetTotalDuration() const;
    QVector<short> GetDigitalChannelData() const;
    unsigned int GetDigitalChannelFrenquency() const;
    QVector<double> GetDataForChannel(int id) const;
    // All channel ids, ascending; the argument is not read.
    QList<int> GetDataIds(int unused = 0) const;

signals:
    void ChannelsPropertiesChanged();

private:
    std::unique_ptr<AcquisitionDataImpl> d;
};

typedef boost::shared_ptr<AcquisitionData> AcquisitionDataSPtr;
typedef boost::shared_ptr<const AcquisitionData> AcquisitionDataSConstPtr;

// Qt's pointer hash with seed 0, so recordings can key QHash and QSet.
TREMDEX_EXPORT unsigned int qHash(const AcquisitionDataSConstPtr& data);

} // namespace tremdex
} // namespace quor
} // namespace dorvan

// Queued signals carry recordings under this name and under the alias
// "quor::tremdex::AcquisitionDataSPtr", which the loaders' signal signatures use.
Q_DECLARE_METATYPE(dorvan::quor::tremdex::AcquisitionDataSPtr)
