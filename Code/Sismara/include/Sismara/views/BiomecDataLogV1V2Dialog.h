#pragma once

#include <Sismara/SismaraExport.h>
#include <Tremdex/AcquisitionData.h>
#include <Tremdex/DataLOGFileChannelDescriptor.h>
#include <Utils/UnitValue.h>

#include <QDialog>
#include <QVector>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class BiomecDataLogV1V2DialogImpl;

// The header of a DataLOG recording as a table of the logger's eight analog channels and its
// digital channel, where the user gives each present channel a direction and a unit. A
// direction is proposed from each title, and a direction is held by one channel at most.
// The descriptors are only read; the opener reads the choices back per channel number.
class SISMARA_EXPORT BiomecDataLogV1V2Dialog : public QDialog
{
    Q_OBJECT

public:
    // No parent, modal.
    BiomecDataLogV1V2Dialog(const QVector<tremdex::DataLOGFileChannelDescriptorSPtr>& header,
                            const tremdex::DataLOGFileChannelDescriptorSPtr& digital);
    ~BiomecDataLogV1V2Dialog() override;

    // Each 0 for a channel number the header does not hold.
    tremdex::AcquisitionData::ChannelDirection GetDirection(int channel) const;
    kel::utils::UnitValue::Unit GetUnit(int channel) const;
    unsigned GetSamplingRate(int channel) const;
    unsigned GetZero(int channel) const;
    double GetFullScale(int channel) const;

public slots:
    // A direction chosen on one channel is taken from every other channel that had it.
    void OnDirectionComboChanged(int _newIndex);

private:
    std::unique_ptr<BiomecDataLogV1V2DialogImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
