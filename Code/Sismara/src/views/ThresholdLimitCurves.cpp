/*
 * Reads tables of limit curves from tab-separated text, one band to a line and one curve to a
 * column. Locate turns a relative path into the one to open, and Read turns the lines into one
 * vector per column, so curves[c][b] is the value of curve c on line b, both counted from 0.
 */
#include <Sismara/views/ThresholdLimitCurves.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <limits>

namespace dorvan {
namespace quor {
namespace sismara {

const QString ThresholdLimitCurves::XY_FILE = QStringLiteral("../data/TVL/tlvwhvxy.dat");
const QString ThresholdLimitCurves::Z_FILE = QStringLiteral("../data/TVL/tlvwhvz.dat");
const int ThresholdLimitCurves::CURVE_COUNT;
const int ThresholdLimitCurves::FIRST_BAND;

QString ThresholdLimitCurves::Locate(const QString& relativePath)
{
    // The data folder is installed beside the program's folder; the working folder may be
    // anything, depending on how the program was started.
    const QString besideProgram = QDir(QCoreApplication::applicationDirPath()).filePath(relativePath);
    if (QFileInfo::exists(besideProgram))
        return QDir::cleanPath(besideProgram);
    // Not checked here: a file missing from both places shows only when Read fails to open it.
    return relativePath;
}

QVector<QVector<double>> ThresholdLimitCurves::Read(const QString& path)
{
    QVector<QVector<double>> curves(CURVE_COUNT);
    QFile file(path);
    // Gives CURVE_COUNT empty curves, not an empty list.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return curves;
    QTextStream stream(&file);
    int lineNumber = 0;
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        ++lineNumber;
        const QStringList parts = line.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        if (parts.size() < CURVE_COUNT) {
            qWarning("ThresholdLimitCurves: line %d of %s holds %d values instead of %d; its band is left out",
                     lineNumber, qPrintable(QDir::toNativeSeparators(path)), int(parts.size()), CURVE_COUNT);
            // The NaN keeps the band's place: if the third line is short, the fourth still lands
            // at index 3 instead of sliding to 2.
            for (QVector<double>& curve : curves)
                curve.append(std::numeric_limits<double>::quiet_NaN());
            continue;
        }
        for (int i = 0; i < CURVE_COUNT; ++i)
            curves[i].append(parts[i].toDouble());
    }
    return curves;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
