/*
 * Builds a synthetic set of transfer function tables and static forces, packs it into a resource
 * file and stores that file's path in the settings before checking that the Lumbara module is up.
 * The values come from TransferValue and StaticForce, so tests can work out what a run should read
 * back. Separately, it makes the loader and truck recordings from sums of tones. RegisterModelData
 * must run before a calculation that needs the model data; the recordings need no such setup.
 */
#include "Iso2018ModelData.h"

#include "Iso2018TestSupport.h"
#include "SyntheticTransferFunctions.h"

#include <Lumbara/Lumbara.h>
#include <Lumbara/LumbaraSettings.h>
#include <System/System.h>

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace iso2018test {

using dorvan::quor::sismara::RawDataSPtr;

namespace {

// With `swapped`, the frequencies of columns 40 and 41 (10 and 10.25 Hz) change places.
QStringList BSKLines(int input, int direction, bool swapped = false)
{
    QStringList lines;
    for (int component = 1; component <= 3; ++component) {
        QStringList tokens;
        // Each line starts with the 121 frequencies from 0 to 30 Hz. Swapping uses 81 - f, so
        // column 40 reads 10.25 and column 41 reads 10, while the values below keep their natural
        // order.
        for (int f = 0; f <= 120; ++f)
            tokens.append(QString::number((swapped && (f == 40 || f == 41) ? 81 - f : f) * 0.25));
        for (int level = 1; level <= 6; ++level) {
            // Level blocks follow the frequencies, 121 values each, so a line has 847 tokens.
            // Level 2 at 10 Hz is at zero-based token 2 * 121 + 40 = 282.
            for (int f = 0; f <= 120; ++f)
                tokens.append(lumbaratest::FormatComplex(TransferValue(input, direction, level, component, f * 0.25)));
        }
        lines.append(tokens.join(QLatin1Char(',')));
    }
    return lines;
}

QString BuildModelData(const QString& folder)
{
    lumbaratest::SyntheticTransferFunctions data(folder);
    for (const QString& group : {QStringLiteral("group2"), QStringLiteral("group3")}) {
        for (int loadCase : {4, 5, 6, 19, 20, 21}) {
            for (int input = 1; input <= 4; ++input) {
                for (int direction = 1; direction <= 3; ++direction) {
                    // This gap makes a group3 run end with the error about missing or incomplete
                    // transfer functions.
                    if (group == QLatin1String("group3") && input == 1 && direction == 1)
                        continue;
                    // The load case goes into the file name but not the contents, so doubling the
                    // acceleration may change the magnitude class and still double the risk
                    // factors exactly.
                    data.WriteLines(
                        QStringLiteral("%1/BSKUefuM_%2_%3_%4.txt").arg(group).arg(loadCase).arg(input).arg(direction),
                        BSKLines(input, direction));
                }
            }
        }
    }
    // group4 has the case of the reference year's loader only, its frequencies out of order.
    for (int input = 1; input <= 4; ++input) {
        for (int direction = 1; direction <= 3; ++direction)
            data.WriteLines(QStringLiteral("group4/BSKUefuM_5_%1_%2.txt").arg(input).arg(direction),
                            BSKLines(input, direction, true));
    }
    QStringList rows;
    for (int row = 0; row < 420; ++row)
        rows.append(QStringList{lumbaratest::FormatReal(StaticForce(row, 0)),
                                lumbaratest::FormatReal(StaticForce(row, 1)),
                                lumbaratest::FormatReal(StaticForce(row, 2))}
                        .join(QLatin1Char(',')));
    data.WriteLines(QStringLiteral("static_forces.txt"), rows);
    QString error;
    const QString file = data.BuildResourceFile(&error);
    // A failed build is reported here without stopping; the empty path then stops
    // RegisterModelData at its own assertion.
    EXPECT_FALSE(file.isEmpty()) << error.toStdString();
    return file;
}

} // namespace

void RegisterModelData()
{
    // Built once; the folder stays until the process ends, as the registered resources do.
    static QTemporaryDir folder;
    // Initialised after the folder it is written to; later calls reuse the path, even an empty one
    // from a failed build.
    static const QString file = BuildModelData(folder.path());
    ASSERT_FALSE(file.isEmpty());
    QSettings().setValue(dorvan::quor::lumbara::KEY_LUMBARA_TRANSFERFUNCTIONFILE, file);
    // The module object the analysis reads through.
    ASSERT_FALSE(dorvan::kel::system::System::GetInstance()->GetModuleByName(QStringLiteral("Lumbara")).isNull());
    ASSERT_NE(nullptr, dorvan::quor::lumbara::Lumbara::s_Instance);
}

// The expected risk factors belong to these exact tones, so changing one breaks the comparison
// with the reference. A count other than the default gives a back recording whose length differs
// from the seat's, such as 2000 against 2411 samples.
RawDataSPtr ReferenceLoader(int input, double factor, int count)
{
    const int fs = REFERENCE_RATE;
    if (input == 0)
        return Raw(Recording(fs, Scaled(Tones(count, fs, {{0.3, 1.9, 0.0}, {0.2, 11.3, 0.3}}), factor),
                             Scaled(Tones(count, fs, {{0.25, 2.7, 1.0}}), factor),
                             Scaled(Tones(count, fs, {{1.1, 3.1, 0.0}, {0.7, 7.3, 0.4}, {0.3, 17.9, 2.0}, {0.2, 0.2, 0.0}}),
                                    factor)));
    return Raw(Recording(fs, Scaled(Tones(count, fs, {{0.15, 4.4, 0.0}}), factor),
                         Scaled(Tones(count, fs, {{0.1, 5.6, 0.5}}), factor),
                         Scaled(Tones(count, fs, {{0.6, 3.1, 0.2}, {0.2, 9.9, 0.0}}), factor)));
}

RawDataSPtr ReferenceTruck(double factor)
{
    const int fs = REFERENCE_RATE;
    // The factor scales all three axes alike, which the linearity test relies on.
    return Raw(Recording(fs, Scaled(Tones(REFERENCE_COUNT, fs, {{0.1, 6.1, 0.0}}), factor),
                         Scaled(Tones(REFERENCE_COUNT, fs, {{0.1, 1.3, 0.0}}), factor),
                         Scaled(Tones(REFERENCE_COUNT, fs, {{0.5, 4.2, 0.1}, {0.35, 12.6, 0.0}}), factor)));
}

} // namespace iso2018test
