/*
 * Builds the synthetic inputs for the assessment tests and records what the calculator reports
 * back. Signals are computed sample by sample, wrapped as recordings and raw data, and linked by a
 * scenario into exposures, patterns and years that refer to each other by pointer. Lookups go by
 * name, so exposures must be added before the patterns that use them, and patterns before the
 * years. Precomputed reference values come from a text fixture, while a signal log turns the
 * calculator's signals into an ordered list of strings that tests can compare.
 */
#include "Iso2018TestSupport.h"

#include <QFile>
#include <QTextStream>

#include <boost/make_shared.hpp>

#include <cmath>

using dorvan::quor::sismara::ExposureData;
using dorvan::quor::sismara::PatternData;
using dorvan::quor::sismara::RawData;
using dorvan::quor::sismara::RawDataSPtr;
using dorvan::quor::sismara::WBISO26315_2018;
using dorvan::quor::sismara::YearData;
using dorvan::quor::tremdex::AcquisitionData;
using dorvan::quor::tremdex::AcquisitionDataSPtr;

namespace iso2018test {

namespace {
const double TwoPi = 6.283185307179586;
}

// Each part is amplitude, frequency in Hz and phase in radians; no parts give silence of the full
// length.
QVector<double> Tones(int count, double fs, const Parts& parts)
{
    QVector<double> samples(count, 0.0);
    for (int i = 0; i < count; ++i) {
        const double t = i / fs;
        for (const auto& part : parts)
            samples[i] += std::get<0>(part) * std::sin(TwoPi * std::get<1>(part) * t + std::get<2>(part));
    }
    return samples;
}

QVector<double> Pulses(int count, double fs, const Parts& parts)
{
    QVector<double> samples(count, 0.0);
    for (int i = 0; i < count; ++i) {
        const double t = i / fs;
        for (const auto& part : parts) {
            // Amplitude, centre and width in seconds: one width from the centre the pulse has
            // fallen to 1/e, so {8.0, 1.2, 0.01} gives 8 at 1.2 s and about 2.94 at 1.21 s.
            const double u = (t - std::get<1>(part)) / std::get<2>(part);
            samples[i] += std::get<0>(part) * std::exp(-u * u);
        }
    }
    return samples;
}

// The result has the length of a: a longer b is cut off, and a shorter one leaves the tail of a
// unchanged.
QVector<double> Sum(const QVector<double>& a, const QVector<double>& b)
{
    QVector<double> result = a;
    for (int i = 0; i < result.size() && i < b.size(); ++i)
        result[i] += b[i];
    return result;
}

QVector<double> Scaled(const QVector<double>& samples, double factor)
{
    QVector<double> result = samples;
    for (double& value : result)
        value *= factor;
    return result;
}

AcquisitionDataSPtr Recording(int fs, const QVector<double>& x, const QVector<double>& y, const QVector<double>& z)
{
    AcquisitionDataSPtr recording = boost::make_shared<AcquisitionData>();
    recording->SetSamplingFrequency(fs);
    const QVector<double>* axes[] = {&x, &y, &z};
    for (int axis = 1; axis <= 3; ++axis) {
        // An empty vector adds no channel at all, which is how tests get a recording without a Z
        // direction.
        if (!axes[axis - 1]->isEmpty())
            recording->AddAccelerationData(axis, *axes[axis - 1], static_cast<AcquisitionData::ChannelDirection>(axis));
    }
    return recording;
}

RawDataSPtr Raw(const AcquisitionDataSPtr& recording)
{
    return boost::make_shared<RawData>(recording);
}

// A missing file and an unknown key both give an empty vector, so callers assert the size before
// they index.
QVector<double> Reference(const QString& key)
{
    QFile file(QStringLiteral(SISMARA_FIXTURES "/LumbarSpine2018Reference.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The whole first field has to match, so a key never picks up a longer one that begins
        // with it; the first matching line wins.
        if (fields.isEmpty() || fields[0] != key)
            continue;
        QVector<double> values;
        for (int i = 1; i < fields.size(); ++i)
            values.append(fields[i].toDouble());
        return values;
    }
    return {};
}

std::complex<double> TransferValue(int d, int o, int l, int k, double f)
{
    const double g = (1.0 + 0.5 * (d - 1)) * (1.0 + 0.25 * (o - 1)) * (1.0 + 0.1 * (l - 1)) * (k == 3 ? 6.0e4 : 1.0e4 * k);
    return g * std::complex<double>(1.0, f / 12.0) / std::complex<double>(1.0 + (f / 8.0) * (f / 8.0), f / 20.0);
}

// The column must be 0 to 2 and isn't checked. Row 10 gives 5.1, -3 and 320, so a mixed-up row
// shows in columns 0 and 2 only.
double StaticForce(int row, int column)
{
    const double values[3] = {5.0 + 0.01 * row, -3.0, 300.0 + 2.0 * row};
    return values[column];
}

ExposureData* Scenario::AddExposure(const QString& name, const QString& group, const RawDataSPtr& seat,
                                    const RawDataSPtr& lumbar)
{
    m_Exposures.emplace_back();
    // This address also goes into the name map and the pattern entries, so it must stay valid
    // while further exposures are added.
    ExposureData* exposure = &m_Exposures.back();
    exposure->name = name;
    exposure->postureGroup = group;
    exposure->seat = seat;
    exposure->lumbar = lumbar;
    // Without a recording the duration keeps its initial value, and a test that needs one sets it
    // itself.
    if (seat && seat->GetAcquisitionData()) {
        const AcquisitionDataSPtr recording = seat->GetAcquisitionData();
        exposure->duration = recording->GetDataSize() / recording->GetSamplingFrequency();
    }
    exposures.insert(name, exposure);
    return exposure;
}

PatternData* Scenario::AddPattern(const QString& name, const QList<QPair<QString, double>>& entries)
{
    m_Patterns.emplace_back();
    PatternData* pattern = &m_Patterns.back();
    pattern->name = name;
    for (const auto& entry : entries)
        pattern->entries.append(qMakePair(exposures.value(entry.first), entry.second));
    patterns.insert(name, pattern);
    return pattern;
}

YearData* Scenario::AddYear(int year, double weight, double height, const QList<QPair<QString, int>>& entries)
{
    m_Years.emplace_back();
    YearData* data = &m_Years.back();
    data->year = year;
    // Height comes first here, the reverse of this method's own parameter order.
    data->SetHeightAndWeight(height, weight);
    for (const auto& entry : entries)
        data->AddPattern(patterns.value(entry.first), entry.second);
    years.append(data);
    return data;
}

// With a queued connection type, entries appear only once the event loop of the log's thread runs.
SignalLog::SignalLog(WBISO26315_2018* calculator, Qt::ConnectionType type)
{
    connect(calculator, &WBISO26315_2018::Progress, this, &SignalLog::OnProgress, type);
    connect(calculator, &WBISO26315_2018::Done, this, &SignalLog::OnDone, type);
    connect(calculator, &WBISO26315_2018::Cancelled, this, &SignalLog::OnCancelled, type);
    connect(calculator, &WBISO26315_2018::Error, this, &SignalLog::OnError, type);
}

QVector<int> SignalLog::Progress() const
{
    QVector<int> values;
    for (const QString& entry : entries) {
        if (entry.startsWith(QStringLiteral("Progress ")))
            values.append(entry.mid(9).toInt());
    }
    return values;
}

// Everything except progress, in order of arrival, so a test can check that a run ended exactly
// once.
QStringList SignalLog::Finals() const
{
    QStringList finals;
    for (const QString& entry : entries) {
        if (!entry.startsWith(QStringLiteral("Progress ")))
            finals.append(entry);
    }
    return finals;
}

void SignalLog::OnProgress(int value)
{
    entries.append(QStringLiteral("Progress %1").arg(value));
}

void SignalLog::OnDone(QString a, QString b, QString c, QString d, QString e, QString f, QString g, QString message)
{
    // The texts are kept apart from the entries, so the signal order can be compared without them;
    // a later Done replaces them.
    doneTexts = QStringList{a, b, c, d, e, f, g, message};
    entries.append(QStringLiteral("Done"));
}

void SignalLog::OnCancelled()
{
    entries.append(QStringLiteral("Cancelled"));
}

void SignalLog::OnError(QString text)
{
    entries.append(QStringLiteral("Error ") + text);
}

} // namespace iso2018test
