// The value a field stands for is the one it shows, as a user meets it: a field the program greys
// or gives another range (the import dialog's X column and frequency when the time box is
// ticked, the PSD Welch inputs under Periodogram, the ISO 2631-5:2018 severe-condition inputs,
// the cut-offs bounded by a recording's rate) shows the value OK or Calculate then uses; and the
// advice of a refused German grouped text offers only what its field then takes.
#include "AnalysisStandIn.h"
#include "ImportDialogAnswers.h"
#include "PanelDriver.h"
#include "RawViewTestSupport.h"

#include <Evidence.h>
#include <ModalAnswerer.h>
#include <OfferedNumbers.h>
#include <TestEnvironment.h>

#include <Sismara/spectra/FFTData.h>
#include <Sismara/spectra/PSDData.h>
#include <Sismara/views/CSVPropertiesDialog.h>
#include <Sismara/views/FFTDataView.h>
#include <Sismara/views/ISO263152018PropertiesWidgets.h>
#include <Sismara/views/PSDDataView.h>
#include <Sismara/views/PSDSpectrumPropertiesWidgets.h>
#include <Sismara/views/SystemPropertiesDialog.h>
#include <Sismara/views/WBISO26315_2004View.h>
#include <Utils/TypedNumber.h>
#include <Utils/TypedNumberBox.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

using dorvan::kel::utils::ReadTypedNumber;
using dorvan::kel::utils::TypedNumberBox;
using namespace dorvan::quor::sismara;

namespace {

const QLocale::Language C = QLocale::C;
const QLocale::Language GERMAN = QLocale::German;

struct LocaleScope
{
    explicit LocaleScope(QLocale::Language language)
    {
        QLocale::setDefault(language == GERMAN ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
    }
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;
};

// The views compute on the window's thread until the end of the scope.
class OnTheWindowsThread
{
public:
    OnTheWindowsThread()
        : m_Former(BaseView::BackgroundFromSamples())
    {
        BaseView::SetBackgroundFromSamples(std::numeric_limits<qint64>::max());
    }
    ~OnTheWindowsThread() { BaseView::SetBackgroundFromSamples(m_Former); }
    OnTheWindowsThread(const OnTheWindowsThread&) = delete;
    OnTheWindowsThread& operator=(const OnTheWindowsThread&) = delete;

private:
    const qint64 m_Former;
};

// Select all, Backspace, the keys, Tab: the way a user types over a field's text, in a number
// field or in an editable list.
void TypeOver(QWidget* field, const QString& text)
{
    ASSERT_NE(field, nullptr);
    auto* list = qobject_cast<QComboBox*>(field);
    QWidget* keys = list != nullptr ? list->lineEdit() : field;
    keys->setFocus();
    QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(keys, Qt::Key_Backspace);
    QTest::keyClicks(keys, text);
    QTest::keyClick(keys, Qt::Key_Tab);
    QCoreApplication::processEvents();
}

void ClickOk(QWidget* dialog)
{
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

TypedNumberBox* NamedField(QWidget* window, const QString& name)
{
    for (TypedNumberBox* field : window->findChildren<TypedNumberBox*>())
        if (field->Name() == name)
            return field;
    return nullptr;
}

// The message boxes a scene's OK raises, answered with OK, and what they said.
struct Boxes
{
    QStringList said;
    quortest::ModalAnswerer answerer{[this](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            said << box->text();
            box->button(QMessageBox::Ok)->click();
        }
    }};
};

// ------------------------------------------------------------------ Advice the field takes

// A field with a range in its window, and the message the user reads of a refused text (a box at
// OK, or the field's own tooltip).
struct AdviceScene
{
    std::shared_ptr<void> keep;
    QWidget* window = nullptr;
    TypedNumberBox* field = nullptr;
    std::function<QString()> message;
};

AdviceScene ImportField(bool xColumn)
{
    auto dialog = std::make_shared<CSVPropertiesDialog>(4);
    dialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    AdviceScene scene;
    scene.keep = dialog;
    scene.window = dialog.get();
    scene.field = xColumn ? viewstest::XColumnBox(dialog.get()) : viewstest::FrequencyBox(dialog.get());
    CSVPropertiesDialog* options = dialog.get();
    scene.message = [options] {
        Boxes boxes;
        ClickOk(options);
        EXPECT_TRUE(QTest::qWaitFor([&boxes] { return !boxes.said.isEmpty(); }, 30000)) << "awaited OK's box";
        return boxes.said.value(0);
    };
    return scene;
}

AdviceScene ImportFrequency() { return ImportField(false); }
AdviceScene ImportXColumn() { return ImportField(true); }

AdviceScene FftFilterOrder()
{
    auto analysis = std::make_shared<viewstest::Analysis>();
    analysis->Show(analysis->fft);
    AdviceScene scene;
    scene.keep = analysis;
    scene.window = analysis->fft;
    scene.field = NamedField(analysis->fft, QStringLiteral("filter order"));
    TypedNumberBox* field = scene.field;
    scene.message = [field] { return field->Problem(); };
    return scene;
}

AdviceScene DaysPerYear()
{
    struct Keep
    {
        viewstest::ControllerStandIn host;
        FileAnalysisDataSPtr file = rawviewtest::FileOf(rawviewtest::SineRecording());
    };
    auto keep = std::make_shared<Keep>();
    auto* view = keep->host.Open(new WBISO26315_2004View(QStringLiteral("ISO 2631-5:2004"), keep->file, nullptr));
    keep->host.NewFileOpened(keep->file);
    keep->host.Show(view);
    AdviceScene scene;
    scene.keep = keep;
    scene.window = view;
    scene.field = NamedField(view, QStringLiteral("number of days of exposure per year"));
    TypedNumberBox* field = scene.field;
    scene.message = [field] { return field->Problem(); };
    return scene;
}

AdviceScene YearOfBirth()
{
    struct Keep
    {
        QWidget window;
        ISO263152018PropertiesWidgets properties;
    };
    auto keep = std::make_shared<Keep>();
    keep->properties.CreatePropertiesGroup(new QGridLayout(&keep->window));
    keep->window.show();
    AdviceScene scene;
    scene.keep = keep;
    scene.window = &keep->window;
    scene.field = NamedField(&keep->window, QStringLiteral("year of birth"));
    TypedNumberBox* field = scene.field;
    scene.message = [field] { return field->Problem(); };
    return scene;
}

struct AdviceCase
{
    const char* name;
    AdviceScene (*make)();
    const char* typed;
    QString says;
};

void PrintTo(const AdviceCase& c, std::ostream* os) { *os << c.name; }

class GroupedTextAdvice : public ::testing::TestWithParam<AdviceCase>
{
protected:
    void SetUp() override { quortest::TestEnvironment::ClearSettings(); }
};

// Typed into `field`, `text` is taken (its value the one read) or refused.
::testing::AssertionResult Taken(TypedNumberBox* field, const QString& text)
{
    TypeOver(field, text);
    double read = 0.0;
    if (!field->Problem().isEmpty())
        return ::testing::AssertionFailure() << text.toStdString() << " refused: " << field->Problem().toStdString();
    if (!ReadTypedNumber(text, &read) || field->value() != read)
        return ::testing::AssertionFailure() << text.toStdString() << " read as " << field->value();
    return ::testing::AssertionSuccess();
}

// Under German "2.500" in the FFT filter order (1 to 9) was told "type 2500 or 2,5", both refused
// next; "1.000" in the import frequency "or 1,0 for 1"; "1.000" in the X column (1 to 2) and in
// the days per year (0 to 366) "type 1000"; "1.990" in the year of birth "or 1,99". Every number
// the advice offers is one the same field then takes; a reading it names and does not offer is
// one the field refuses; where it offers a kind of number, its bounds are taken.
TEST_P(GroupedTextAdvice, EveryValueOfferedIsOneTheFieldTakes)
{
    const AdviceCase& c = GetParam();
    const OnTheWindowsThread inline_;
    const LocaleScope locale(GERMAN);
    AdviceScene scene = c.make();
    ASSERT_NE(scene.field, nullptr);

    TypeOver(scene.field, QString::fromUtf8(c.typed));
    const QString message = scene.message();
    EXPECT_EQ(message, c.says);
    quortest::GrabEvidence(scene.window, QStringLiteral("advice-%1").arg(QString::fromLatin1(c.name)));

    const QStringList offered = quortest::OfferedNumbers(message);
    for (const QString& number : offered)
        EXPECT_TRUE(Taken(scene.field, number)) << "offered by: " << message.toStdString();
    const QRegularExpressionMatch readings =
        QRegularExpression(QStringLiteral("could be (\\S+) or ([^\\s,:]+)")).match(message);
    ASSERT_TRUE(readings.hasMatch());
    for (const QString& reading : {readings.captured(1), readings.captured(2)})
        if (!offered.contains(reading)) {
            EXPECT_FALSE(Taken(scene.field, reading)) << "named and not offered: " << reading.toStdString();
        }
    const QRegularExpressionMatch kind =
        QRegularExpression(QStringLiteral("type a (?:whole )?number from (\\S+) to (\\S+)\\.$")).match(message);
    if (offered.isEmpty()) {
        ASSERT_TRUE(kind.hasMatch()) << message.toStdString();
        EXPECT_TRUE(Taken(scene.field, kind.captured(1)));
        EXPECT_TRUE(Taken(scene.field, kind.captured(2)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    German, GroupedTextAdvice,
    ::testing::Values(
        AdviceCase{"FftFilterOrder", FftFilterOrder, "2.500",
                   "The filter order \"2.500\" could be 2,5 or 2500: type a whole number from 1 to 9."},
        AdviceCase{"ImportFrequencyAThousand", ImportFrequency, "1.000",
                   "The frequency \"1.000\" could be 1 or 1000: type 1000 or 1."},
        AdviceCase{"ImportFrequency1024", ImportFrequency, "1.024",
                   "The frequency \"1.024\" could be 1,024 or 1024, and only 1024 is a whole number from 1 to 999999: "
                   "type 1024."},
        AdviceCase{"ImportXColumn", ImportXColumn, "1.000",
                   "The X column \"1.000\" could be 1 or 1000, and only 1 is a whole number from 1 to 2: type 1."},
        AdviceCase{"DaysPerYear", DaysPerYear, "1.000",
                   "The number of days of exposure per year \"1.000\" could be 1 or 1000, and only 1 is a number from "
                   "0 to 366: type 1."},
        AdviceCase{"YearOfBirth", YearOfBirth, "1.990",
                   QStringLiteral("The year of birth \"1.990\" could be 1,99 or 1990, and only 1990 is a whole number "
                                  "from %1 to %2: type 1990.")
                       .arg(QDate::currentDate().year() - 100)
                       .arg(QDate::currentDate().year() + 100)}),
    [](const ::testing::TestParamInfo<AdviceCase>& info) { return std::string(info.param.name); });

} // namespace
