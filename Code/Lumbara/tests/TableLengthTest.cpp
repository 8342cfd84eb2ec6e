// A data file whose layout holds together but one of whose tables states a length beyond the
// end of the file. Its layout is checked when it is registered and each table's length before
// the table is read, so that start-up does not read the data set; this executable registers
// such a file, and resources stay registered for the process.
#include "LumbaraTestSupport.h"
#include "SyntheticTransferFunctions.h"

#include <Lumbara/LumbaraSettings.h>

#include <LogCapture.h>

#include <QDateTime>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace dorvan::quor::lumbara;

namespace {

quint32 Read32(const QByteArray& bytes, int at) { return qFromBigEndian<quint32>(bytes.constData() + at); }

void Write32(QByteArray& bytes, int at, quint32 value) { qToBigEndian(value, bytes.data() + at); }

void Write(const QString& path, const QByteArray& bytes, const QDateTime& modified)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(bytes.size(), file.write(bytes));
    file.flush();
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

bool AnyContains(const QStringList& lines, const QString& a, const QString& b)
{
    for (const QString& line : lines) {
        if (line.contains(a) && line.contains(b))
            return true;
    }
    return false;
}

// The verdict on a file is kept while its path, size and time of change stay: a file that
// failed is not read again at every use, and one that changed is. A registered file's damaged
// table is refused when it is read, naming the table and the fault, and the others read.
TEST(TableLengthTest, TheVerdictFollowsTheFileAndADamagedTableIsRefusedWhenRead)
{
    QTemporaryDir folder;
    lumbaratest::SyntheticTransferFunctions data(folder.filePath(QStringLiteral("tables")));
    data.WriteStaticForces();
    data.WriteBSKCase(QStringLiteral("group1"), 1);
    QString error;
    const QString built = data.BuildResourceFile(&error);
    ASSERT_FALSE(built.isEmpty()) << error.toStdString();
    QFile builtFile(built);
    ASSERT_TRUE(builtFile.open(QIODevice::ReadOnly));
    const QByteArray valid = builtFile.readAll();

    QByteArray damagedTable = valid;
    const int record = lumbaratest::TreeRecordOf(valid, QStringLiteral("static_forces.txt"));
    ASSERT_GE(record, 0);
    Write32(damagedTable, int(Read32(valid, 12) + Read32(valid, record + 10)), quint32(valid.size()));
    QByteArray unknownVersion = damagedTable;
    Write32(unknownVersion, 4, 4);

    const QString path = folder.filePath(QStringLiteral("data.rcc"));
    QSettings().setValue(KEY_LUMBARA_TRANSFERFUNCTIONFILE, path);
    const QDateTime modified = QDateTime::currentDateTimeUtc().addSecs(-3600);

    Write(path, unknownVersion, modified);
    {
        quortest::ScopedLogCapture log;
        EXPECT_FALSE(Lumbara::IsModelDataAvailable());
        EXPECT_TRUE(AnyContains(log.Texts(QtInfoMsg), QStringLiteral("format version 4 is not known"), path));
    }
    // The same size and time of change: the verdict stands, the file is not read again.
    Write(path, damagedTable, modified);
    {
        quortest::ScopedLogCapture log;
        EXPECT_FALSE(Lumbara::IsModelDataAvailable());
        EXPECT_TRUE(AnyContains(log.Texts(QtInfoMsg), QStringLiteral("format version 4 is not known"), path));
    }
    // Changed: read again. Its layout holds together, so it is registered.
    Write(path, damagedTable, modified.addSecs(10));
    EXPECT_TRUE(Lumbara::IsModelDataAvailable());

    lumbaratest::TestLumbara lumbara;
    {
        quortest::ScopedLogCapture log;
        EXPECT_TRUE(lumbara.LoadStaticForces(QString()).isEmpty());
        EXPECT_TRUE(AnyContains(log.Warnings(), QStringLiteral(":/Transferfunctions/static_forces.txt"),
                                QStringLiteral("runs beyond the end of the file")))
            << log.Warnings().join('\n').toStdString();
    }
    const BSK bsk = lumbara.LoadBSK(QStringLiteral("group1"), 1);
    EXPECT_FALSE(bsk.input1.direction1.frequencies.isEmpty());
    EXPECT_FALSE(bsk.input4.direction3.frequencies.isEmpty());
}

} // namespace
