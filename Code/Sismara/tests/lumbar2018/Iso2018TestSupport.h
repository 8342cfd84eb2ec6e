#pragma once

// Shared by the ISO 2631-5:2018 tests: the closed-form signals and synthetic model data that
// tools/lumbar_spine_2018_reference.py also builds, the reference values it wrote, records
// that own themselves, and a recorder of the calculator's signals.
#include <Sismara/lumbar2018/ExposureData.h>
#include <Sismara/lumbar2018/PatternData.h>
#include <Sismara/lumbar2018/WBISO26315_2018.h>
#include <Sismara/lumbar2018/YearData.h>
#include <Tremdex/AcquisitionData.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <complex>
#include <deque>
#include <memory>
#include <tuple>
#include <vector>

#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace iso2018test {

// (amplitude m/s², frequency Hz, phase rad) of a sine; (amplitude, centre s, width s) of a
// Gaussian pulse.
typedef std::vector<std::tuple<double, double, double>> Parts;

QVector<double> Tones(int count, double fs, const Parts& parts);
QVector<double> Pulses(int count, double fs, const Parts& parts);
QVector<double> Sum(const QVector<double>& a, const QVector<double>& b);
QVector<double> Scaled(const QVector<double>& samples, double factor);

// A recording with channels 1 x, 2 y, 3 z; an empty vector leaves that axis out.
dorvan::quor::tremdex::AcquisitionDataSPtr Recording(int fs, const QVector<double>& x, const QVector<double>& y,
                                                     const QVector<double>& z);
dorvan::quor::sismara::RawDataSPtr Raw(const dorvan::quor::tremdex::AcquisitionDataSPtr& recording);

// A line of the reference file, "" when the key is missing.
QVector<double> Reference(const QString& key);

// The synthetic model of the reference: transfer function of input d (1 .. 4), direction o
// (1 .. 3), disc level l (1 .. 6) and component k (1 .. 3) at f Hz, the same for every
// posture group and load case; and the static forces.
std::complex<double> TransferValue(int d, int o, int l, int k, double f);
double StaticForce(int row, int column);

// Owns the records of one run and hands out the containers the calculator takes.
class Scenario
{
public:
    dorvan::quor::sismara::ExposureData* AddExposure(const QString& name, const QString& group,
                                                     const dorvan::quor::sismara::RawDataSPtr& seat,
                                                     const dorvan::quor::sismara::RawDataSPtr& lumbar =
                                                         dorvan::quor::sismara::RawDataSPtr());
    dorvan::quor::sismara::PatternData* AddPattern(const QString& name,
                                                   const QList<QPair<QString, double>>& exposures);
    dorvan::quor::sismara::YearData* AddYear(int year, double weight, double height,
                                             const QList<QPair<QString, int>>& patterns);

    dorvan::quor::sismara::WBISO26315_2018::Exposures exposures;
    dorvan::quor::sismara::WBISO26315_2018::Patterns patterns;
    dorvan::quor::sismara::WBISO26315_2018::Years years;

private:
    std::deque<dorvan::quor::sismara::ExposureData> m_Exposures;
    std::deque<dorvan::quor::sismara::PatternData> m_Patterns;
    std::deque<dorvan::quor::sismara::YearData> m_Years;
};

// Every signal of a calculator, in order, as "Progress 5", "Done <texts joined by |>",
// "Cancelled", "Error <text>". Connected directly: use it on the calculator's own thread.
class SignalLog : public QObject
{
    Q_OBJECT

public:
    explicit SignalLog(dorvan::quor::sismara::WBISO26315_2018* calculator,
                       Qt::ConnectionType type = Qt::DirectConnection);

    QStringList entries;
    // The progress values alone, and the entries that are not progress.
    QVector<int> Progress() const;
    QStringList Finals() const;
    QStringList doneTexts;

public slots:
    void OnProgress(int value);
    void OnDone(QString a, QString b, QString c, QString d, QString e, QString f, QString g, QString message);
    void OnCancelled();
    void OnError(QString text);
};

} // namespace iso2018test
