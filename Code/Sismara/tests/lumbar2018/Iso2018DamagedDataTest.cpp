// The ISO 2631-5:2018 run with a damaged transfer-function data file: the run ends with the
// error it gives without the data, instead of crashing the program when it opens the static
// forces. Its own process: a usable data file must never be registered in it.
#include "Iso2018ModelData.h"
#include "Iso2018TestSupport.h"
#include "SyntheticTransferFunctions.h"

#include <Lumbara/LumbaraSettings.h>
#include <Sismara/lumbar2018/WBISO26315_2018.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtEndian>

#include <functional>

using namespace dorvan::quor::sismara;
using namespace iso2018test;
using dorvan::quor::lumbara::KEY_LUMBARA_TRANSFERFUNCTIONFILE;
using dorvan::quor::tremdex::AcquisitionDataSPtr;

namespace {

struct DamageCase
{
    const char* name;
    std::function<QByteArray(QByteArray)> damage; // of the valid data file
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedModelDataTest : public ::testing::TestWithParam<DamageCase>
{
};

TEST_P(DamagedModelDataTest, RunEndsWithTheStaticForcesError)
{
    // The valid data set, built and named in the setting but not yet registered: nothing has
    // read it.
    RegisterModelData();
    QFile valid(QSettings().value(KEY_LUMBARA_TRANSFERFUNCTIONFILE).toString());
    ASSERT_TRUE(valid.open(QIODevice::ReadOnly));
    QTemporaryDir folder;
    const QString damaged = folder.filePath(QStringLiteral("damaged.rcc"));
    QFile out(damaged);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(GetParam().damage(valid.readAll()));
    out.close();
    QSettings().setValue(KEY_LUMBARA_TRANSFERFUNCTIONFILE, damaged);

    Scenario scenario;
    scenario.AddExposure(QStringLiteral("Loader"), QStringLiteral("group2"), ReferenceLoader(0, 1.0),
                         ReferenceLoader(1, 1.0));
    scenario.AddPattern(QStringLiteral("Day"), {{QStringLiteral("Loader"), 3600.0}});
    scenario.AddYear(2010, 75.0, 1.8, {{QStringLiteral("Day"), 200}});
    WBISO26315_2018 calculator{AcquisitionDataSPtr()};
    calculator.SetYearOfBirth(1975);
    calculator.SetInputs(scenario.exposures, scenario.patterns, scenario.years);
    SignalLog log(&calculator);
    calculator.CalculateLumbarSpine();
    EXPECT_EQ(QStringList{QStringLiteral("Error The static forces of the lumbar spine could not be read.")}, log.Finals())
        << log.entries.join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedModelDataTest,
    ::testing::Values(
        // One flipped bit in the tree: the static forces' data a gigabyte past the file.
        DamageCase{"StaticForcesDataOffsetFlipped",
                   [](QByteArray bytes) {
                       const int record = lumbaratest::TreeRecordOf(bytes, QStringLiteral("static_forces.txt"));
                       EXPECT_GE(record, 0);
                       bytes[record + 10] = char(bytes[record + 10] ^ 0x40);
                       return bytes;
                   }},
        // A negative tree offset in a file of 28 bytes.
        DamageCase{"NegativeTreeOffset",
                   [](QByteArray) {
                       return QByteArray("qres\0\0\0\x02\xff\xff\xff\xf0\0\0\0\x14\0\0\0\x18\0\0\0\0\0\0\0\0", 28);
                   }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

} // namespace
