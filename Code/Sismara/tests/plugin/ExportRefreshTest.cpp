// "Export to file" after the user changed what the analysis reads, in a started program: the
// report's Table 1 (the summaries of the result view) holds the results of the recording and
// selection that the report describes, as a fresh analysis of the same data computes them,
// whichever tab was in front and whether or not the results were ever shown. One program
// start: the functions run in order, each leaving the window as the next expects.
#include "ModalAnswerer.h"
#include "PluginTestSupport.h"
#include "QuorTest.h"

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/weighted/WBISO26311.h>
#include <Sismara/weighted/WeightedAccelerationSummaries.h>
#include <Sismara/views/RawDataView.h>
#include <Sismara/views/TabInterface.h>
#include <Sismara/views/WeightedAccelerometerBasedView.h>

#include <Windara/ViewManagerWidget.h>

#include <System/System.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWizard>

#include <boost/make_shared.hpp>

#include <memory>

using namespace dorvan::kel;
using namespace dorvan::quor::sismara;

namespace {

const QString SINE = QStringLiteral(SINE_FIXTURE_DIR "/sine.log");

windara::ViewManagerWidget* Views() { return plugintest::VibrationMode()->GetViewManager(); }
RawDataView* Raw() { return qobject_cast<RawDataView*>(Views()->widget(0)); }
WeightedAccelerometerBasedView* Result() { return qobject_cast<WeightedAccelerometerBasedView*>(Views()->widget(3)); }

// Table 1 as the CSV report writes it, after the line of its column titles: the fields of the
// lines X, Y, Z and Sum.
QList<QStringList> TableOne(const QString& csv)
{
    const QStringList lines = csv.split(QLatin1Char('\n'));
    const QString titles = QStringLiteral("Titles");
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(titles) || lines[i].size() == titles.size())
            continue;
        const QChar separator = lines[i].at(titles.size());
        QList<QStringList> rows;
        for (const QString& line : lines.mid(i + 1, 4))
            rows << line.split(separator);
        return rows;
    }
    return {};
}

// The same table from the ISO 2631-1 analysis run afresh on what the file holds now: its
// recording, the selection of the raw view and the FFT view's band limit; the result view's
// application and window length.
QList<QStringList> FreshTableOne(const FileAnalysisDataSPtr& file, WeightedAccelerometerBasedView* view)
{
    return plugintest::FreshTableOne(file, file->GetRawData()->GetRawViewData(1)->GetSelections(), view);
}

} // namespace

class ExportRefreshTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(plugintest::StartProgram());
        plugintest::Window()->resize(1280, 860);
        m_Answerer.reset(new quortest::ModalAnswerer(
            [this](QWidget* modal) { plugintest::AnswerImport(m_Answers, &m_Seen)(modal); }));
    }
    void cleanupTestCase()
    {
        m_Answerer.reset();
        QVERIFY(system::System::GetInstance()->Stop());
    }

    // The analysis opens on its raw tab, as the program leaves it; Export at once.
    void theFirstAnalysisExportedAtOnceHoldsItsResults()
    {
        QSignalSpy imported(plugintest::Controller(QStringLiteral("Import-Export Controller")),
                            SIGNAL(NewFileOpened(FileAnalysisDataSPtr)));
        m_Answers = {SINE};
        QTest::mouseClick(plugintest::Button(QStringLiteral("Whole Body"), QStringLiteral("ISO 2631-1 (1997)")),
                          Qt::LeftButton);
        QUOR_VERIFY_EVENTUALLY(imported.count() == 1 && Views()->count() == 4,
                               std::make_pair(imported.count(), Views()->count()), 30000);
        QCOMPARE(Views()->currentIndex(), 0);
        QVERIFY(Result()->GetWeightedAccelerationSummaries()->GetRMS().isEmpty());

        QCOMPARE(TableOne(ExportCsv()), FreshTableOne(Raw()->GetFileAnalysisData(), Result()));
    }

    // Results seen, then another recording imported from the raw tab.
    void aSecondRecordingImportedAfterTheResultsWereSeen()
    {
        SeeTheResults();
        const QString second = plugintest::WriteThreeColumns(QStringLiteral("export-refresh-second.txt"), 20000);
        QVERIFY(!second.isEmpty());
        QSignalSpy imported(plugintest::Controller(QStringLiteral("Import-Export Controller")),
                            SIGNAL(NewFileOpened(FileAnalysisDataSPtr)));
        m_Answers = {second};
        QTest::mouseClick(plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Import a file")),
                          Qt::LeftButton);
        QUOR_COMPARE_EVENTUALLY(imported.count(), 1, 30000);
        const FileAnalysisDataSPtr file = Raw()->GetFileAnalysisData();
        QCOMPARE(file->GetAcquisitionData()->GetDataSize(), 20000);

        QCOMPARE(TableOne(ExportCsv()), FreshTableOne(file, Result()));
        QFile::remove(second);
    }

    // Results seen, then a stretch selected on the raw page.
    void aSelectionMadeAfterTheResultsWereSeen()
    {
        SeeTheResults();
        Raw()->GetPage(1)->RawDataWasPicked(QRectF(5.0, -1.0, 4.0, 2.0));
        QCOMPARE(Raw()->GetRawViewData(3)->GetSelections().size(), 1);

        const QList<QStringList> fresh = FreshTableOne(Raw()->GetFileAnalysisData(), Result());
        QCOMPARE(TableOne(ExportCsv()), fresh);

        // The report of the same data again: nothing is computed again, and neither is it when
        // the tabs are shown afterwards.
        QSignalSpy computed(Result()->GetWeightedAccelerationSummaries(),
                            &WeightedAccelerationSummaries::DoneCalculatingWeightedValues);
        QCOMPARE(TableOne(ExportCsv()), fresh);
        for (int i = 0; i < 4; ++i) {
            Views()->setCurrentIndex(i);
            QTest::qWait(20);
        }
        QCOMPARE(computed.count(), 0);
    }

private:
    // The result tab brought to the front until it shows its analysis, then the raw tab.
    void SeeTheResults()
    {
        Views()->setCurrentIndex(3);
        QUOR_VERIFY_EVENTUALLY(Result()->IsCurrent(), Result()->IsComputing(), 30000);
        QVERIFY(!Result()->GetWeightedAccelerationSummaries()->GetRMS().isEmpty());
        Views()->setCurrentIndex(0);
    }

    // Writes the report as CSV through "Export to file" and its wizard; the file's text.
    QString ExportCsv()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("report.csv"));
        plugintest::ExportTo(path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readAll());
    }

    std::unique_ptr<quortest::ModalAnswerer> m_Answerer;
    plugintest::ImportAnswers m_Answers;
    QStringList m_Seen;
};

QUOR_QTEST_MAIN(ExportRefreshTest)

#include "ExportRefreshTest.moc"
