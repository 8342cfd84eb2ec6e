/*
 * Exercises a table of named settings through the whole life of a change: declaration, checking,
 * conversion and repair, writing, applying, announcing, resetting and reading. The Settings
 * subclass declares one setting for each situation and records both its hooks and its signals in
 * one log, so a single list comparison proves what happened and in which order. Refusals arrive as
 * exceptions, which ErrorOf turns into text for the case tables. With a RunnableQueue the checks
 * still run inside the setter, but writing, applying and announcing wait until the queue is
 * processed. The last part counts living copies of a value to show that a change set is freed even
 * when its OnApply throws.
 */
#include <Utils/NumericVariantValidator.h>
#include <Utils/RunnableQueue.h>
#include <Utils/SettingBasedIF.h>

#include <QSignalSpy>
#include <QSize>
#include <QVector3D>

#include "QtPrinters.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace dorvan::kel::utils;

namespace {

// A validator whose answers are given: checks pass until the named step refuses.
class ScriptedValidator : public VariantValidatorIF
{
public:
    // Settings gives one of these to each of v1 to v4. Setting 5 on v1, v2 and v3 ends in three
    // different error messages, while 9 on v4 is taken and stored as 1.
    enum Refusal
    {
        IsValidOnly,      // invalid, repairable: repaired to 1
        CannotRepair,     // invalid, not repairable
        RepairFails,      // invalid, repair answers false
        StillInvalid      // invalid before and after the repair
    };
    explicit ScriptedValidator(Refusal refusal)
        : m_Refusal(refusal)
    {
    }
    bool CanValidate(const QVariant&) const override { return true; }
    bool IsValid(const QVariant& value, QString& reason) const override
    {
        // Filled in on every call, valid or not. The messages expected for v1 to v3 do not contain
        // this text, so a reason leaking into an error would fail the comparison.
        reason = QStringLiteral("never shown");
        // Only IsValidOnly accepts anything, and then just the 1 that Repair writes: 9 is refused,
        // becomes 1 and passes the second check. The other three answer false before and after a
        // repair.
        return m_Refusal == IsValidOnly && value == QVariant(1);
    }
    bool CanRepair(const QVariant&) const override { return m_Refusal != CannotRepair; }
    bool Repair(QVariant& value) const override
    {
        // The value is overwritten before the answer is known, so under RepairFails the caller
        // gets false together with a changed value.
        value = QVariant(1);
        return m_Refusal != RepairFails;
    }

private:
    Refusal m_Refusal;
};

// Declares a table of settings and writes down what it is told.
class Settings : public SettingBasedIF
{
public:
    // Without a queue a change is written, applied and announced before the setter returns.
    explicit Settings(boost::shared_ptr<RunnableQueue> queue = boost::shared_ptr<RunnableQueue>())
        : SettingBasedIF(queue)
    {
        DeclareSetting(QStringLiteral("count"), QMetaType::Int, 3);
        DeclareSetting(QStringLiteral("gain"), QMetaType::Double, 1.0,
                       boost::make_shared<DoubleVariantValidator>(DoubleVariantValidator::Min(0.0),
                                                                  DoubleVariantValidator::Max(10.0)));
        // The last argument makes the setting read-only: SetSettings refuses it, OverrideSettings
        // does not.
        DeclareSetting(QStringLiteral("locked"), QMetaType::Int, 7, {}, true);
        DeclareSetting(QStringLiteral("shielded"), QMetaType::Int, 0);
        // False switches the protection on: from here SetSettings and OverrideSettings both refuse
        // this name, until SetNoOverride is called with true.
        SetNoOverride(QStringLiteral("shielded"), false);
        // The plain base class serves as a validator that can validate no value, so any change to
        // this setting is refused before its validity is asked.
        DeclareSetting(QStringLiteral("unchecked"), QMetaType::Int, 0, boost::make_shared<VariantValidatorIF>());
        DeclareSetting(QStringLiteral("up"), QMetaType::QVector3D, QVariant::fromValue(QVector3D(0, 0, 1)));
        // The default 0 would not pass this validator, yet the declaration succeeds: defaults are
        // stored without being validated. The same holds for v2 and v3 below.
        DeclareSetting(QStringLiteral("v1"), QMetaType::Int, 0,
                       boost::make_shared<ScriptedValidator>(ScriptedValidator::CannotRepair));
        DeclareSetting(QStringLiteral("v2"), QMetaType::Int, 0,
                       boost::make_shared<ScriptedValidator>(ScriptedValidator::RepairFails));
        DeclareSetting(QStringLiteral("v3"), QMetaType::Int, 0,
                       boost::make_shared<ScriptedValidator>(ScriptedValidator::StillInvalid));
        DeclareSetting(QStringLiteral("v4"), QMetaType::Int, 0,
                       boost::make_shared<ScriptedValidator>(ScriptedValidator::IsValidOnly));
        connect(this, &SettingBasedIF::SettingChanged, [this](const QString& name, const QVariant& value) {
            log << QStringLiteral("changed %1=%2").arg(name, value.toString());
        });
        // The map holds the changed settings, not the whole table: a change set of three names
        // logs "all 3" although ten settings are declared.
        connect(this, &SettingBasedIF::SettingsChanged,
                [this](const QVariantMap& all) { log << QStringLiteral("all %1").arg(all.size()); });
    }

    using SettingBasedIF::DeclareSetting;
    using SettingBasedIF::OverrideSetting;
    using SettingBasedIF::OverrideSettings;
    using SettingBasedIF::SetNoOverride;
    using SettingBasedIF::UpdateSetting;

    QStringList log;

protected:
    void OnApply(const QString& name) override
    {
        // Reads the value back through GetSetting instead of taking it from the change set, so the
        // log line proves that the new value is already stored when the hook runs.
        log << QStringLiteral("apply %1 (now %2)").arg(name, GetSetting(name).toString());
    }
    void OnApply(const QStringList& names) override { log << QStringLiteral("apply [%1]").arg(names.join(',')); }
};

// Gives the text of the exception a call throws, or an empty string when it throws none, which
// compares equal to the "" of an accepted case. Exceptions outside the logic_error family pass
// through and fail the test.
QString ErrorOf(const std::function<void()>& call)
{
    try {
        // std::invalid_argument derives from std::logic_error, so it has to be caught first; the
        // other way round every message would carry the "logic: " prefix.
        call();
    } catch (const std::invalid_argument& e) {
        return QString::fromLatin1(e.what());
    } catch (const std::logic_error& e) {
        return QStringLiteral("logic: ") + QString::fromLatin1(e.what());
    }
    return QString();
}

// ---- Declarations ----------------------------------------------------------------------------

struct DeclareCase
{
    const char* name;
    const char* setting;
    int type;
    const char* error;
};

class DeclareTest : public ::testing::TestWithParam<DeclareCase>
{
};

TEST_P(DeclareTest, RefusesBadDeclarationsInOrder)
{
    const DeclareCase& c = GetParam();
    Settings settings;
    EXPECT_EQ(ErrorOf([&] { settings.DeclareSetting(QString::fromLatin1(c.setting), c.type, 1); }),
              QString::fromLatin1(c.error));
}

// The first two rows are wrong in two ways at once, a bad name and the invalid type 0, so the
// message also shows which check comes first: empty name, then duplicate name, then type.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeclareTest,
    ::testing::Values(DeclareCase{"EmptyNameBeforeType", "", 0, "Setting name cannot be empty."},
                      DeclareCase{"TwiceBeforeType", "count", 0,
                                  "Setting count was declared twice: conflicting setting name."},
                      DeclareCase{"InvalidType", "fresh", 0, "Setting type cannot be invalid."},
                      DeclareCase{"Accepted", "fresh", QMetaType::Bool, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Change sets: the first offending name in name order decides -----------------------------

struct SetCase
{
    const char* name;
    bool override; // OverrideSettings instead of SetSettings
    // The map sorts by name, so the order in which a case lists its changes does not matter:
    // {locked, aa} is checked as aa, then locked.
    QVariantMap changes;
    const char* error;
};

class ChangeSetTest : public ::testing::TestWithParam<SetCase>
{
};

TEST_P(ChangeSetTest, RefusesWholeOrAppliesWhole)
{
    const SetCase& c = GetParam();
    Settings settings;
    const QMap<QString, QVariant> before = settings.GetSettings();
    const QString error = ErrorOf([&] {
        if (c.override)
            settings.OverrideSettings(c.changes);
        else
            settings.SetSettings(c.changes);
    });
    EXPECT_EQ(error, QString::fromLatin1(c.error));
    // A refusal must leave no trace: every value is as before, and neither a hook nor a signal has
    // run. For an accepted case the test asks only that nothing is thrown.
    if (!error.isEmpty()) {
        EXPECT_EQ(settings.GetSettings(), before);
        EXPECT_TRUE(settings.log.isEmpty());
    }
}

// Set and override differ in two ways: override passes the read-only mark, and it words an unknown
// name differently. The shield stops both. In SecondInNameOrderFailsNothingApplied count=5 is fine
// by itself, but v1 fails after it, so count must still be 3: all names are checked before the
// first value is written.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeSetTest,
    ::testing::Values(
        SetCase{"Undeclared", false, {{"zz", 1}, {"count", 1}}, "Invalid setting specified: zz"},
        SetCase{"ReadOnly", false, {{"locked", 1}}, "Cannot set read-only setting locked"},
        SetCase{"FirstInNameOrderDecides", false, {{"locked", 1}, {"aa", 1}}, "Invalid setting specified: aa"},
        SetCase{"OverrideUndeclared", true, {{"zz", 1}}, "Invalid setting name: zz."},
        SetCase{"ProtectedFromSet", false, {{"shielded", 1}}, "Cannot override shielded."},
        SetCase{"ProtectedFromOverride", true, {{"shielded", 1}}, "Cannot override shielded."},
        SetCase{"NotConvertible", false, {{"up", QVariant::fromValue(QSize(1, 2))}},
                "Cannot convert given value to setting's up type."},
        SetCase{"ValidatorThatValidatesNothing", false, {{"unchecked", 1}}, "Cannot validate setting unchecked value"},
        SetCase{"CannotBeRepaired", false, {{"v1", 5}}, "Setting v1 value is not valid and cannot be repaired"},
        SetCase{"RepairFails", false, {{"v2", 5}}, "Setting v2 is invalid and could not be repaired"},
        SetCase{"RepairedButStillInvalid", false, {{"v3", 5}}, "Setting v3 was repaired but is still invalid!"},
        SetCase{"SecondInNameOrderFailsNothingApplied", false, {{"count", 5}, {"v1", 5}},
                "Setting v1 value is not valid and cannot be repaired"},
        SetCase{"ReadOnlyOverridden", true, {{"locked", 8}}, ""},
        SetCase{"Accepted", false, {{"count", 5}, {"gain", 2.5}}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingBasedTest, AChangeSetIsWrittenThenAppliedThenAnnounced)
{
    Settings settings;
    // Given as gain, count, v4, but handled as count, gain, v4. The log shows the stages one after
    // another: the hook for each name, the hook for the whole list, one signal for each name, then
    // one for the set. The 9 for v4 appears as 1 from the first stage on, because the repair comes
    // before the write.
    settings.SetSettings({{"gain", 2.5}, {"count", 5}, {"v4", 9}});
    EXPECT_EQ(settings.log, (QStringList{"apply count (now 5)", "apply gain (now 2.5)", "apply v4 (now 1)",
                                         "apply [count,gain,v4]", "changed count=5", "changed gain=2.5",
                                         "changed v4=1", "all 3"}));
}

TEST(SettingBasedTest, ARepairedValueIsStoredAndAnnounced)
{
    Settings settings;
    // 15 lies above the maximum of 10 and is repaired to that limit instead of being refused.
    settings.SetSetting(QStringLiteral("gain"), 15.0);
    EXPECT_EQ(settings.GetSetting(QStringLiteral("gain")), QVariant(10.0));
    EXPECT_TRUE(settings.log.contains(QStringLiteral("changed gain=10")));
}

TEST(SettingBasedTest, EmptyChangeSets)
{
    Settings settings;
    // An empty set is dropped without a trace here, whereas an empty override still runs the list
    // hook and the closing signal.
    settings.SetSettings({});
    EXPECT_TRUE(settings.log.isEmpty());
    settings.OverrideSettings({});
    EXPECT_EQ(settings.log, (QStringList{"apply []", "all 0"}));
}

TEST(SettingBasedTest, ResetsAndProtectionsAndDirectWrites)
{
    Settings settings;
    settings.OverrideSetting(QStringLiteral("locked"), 8);
    settings.SetSetting(QStringLiteral("count"), 5);
    // Cleared so that the empty log further down proves that resets run no hook and send no
    // signal.
    settings.log.clear();

    settings.ResetSetting(QStringLiteral("locked")); // refused quietly
    settings.ResetSetting(QStringLiteral("nothing"));
    EXPECT_EQ(settings.GetSetting(QStringLiteral("locked")), QVariant(8));
    // Resets count from 5 to its default 3 but passes over the read-only setting, which keeps the
    // overridden 8.
    settings.ResetSettings();
    EXPECT_EQ(settings.GetSetting(QStringLiteral("count")), QVariant(3));
    EXPECT_EQ(settings.GetSetting(QStringLiteral("locked")), QVariant(8));
    EXPECT_TRUE(settings.log.isEmpty());

    settings.SetNoOverride(QStringLiteral("shielded"), true);
    settings.SetSetting(QStringLiteral("shielded"), 4);
    EXPECT_EQ(settings.GetSetting(QStringLiteral("shielded")), QVariant(4));

    // Replaces only the default. The current value stays 3 until the next reset picks up the 9.
    settings.SetSettingDefaultValue(QStringLiteral("count"), 9);
    EXPECT_EQ(settings.GetSetting(QStringLiteral("count")), QVariant(3));
    settings.ResetSetting(QStringLiteral("count"));
    EXPECT_EQ(settings.GetSetting(QStringLiteral("count")), QVariant(9));
    settings.log.clear();
    // UpdateSetting writes straight into the table: no conversion, no validation, no hook, no
    // signal. An Int setting can therefore end up holding a string, and the caller answers for the
    // type.
    settings.UpdateSetting(QStringLiteral("count"), QStringLiteral("not even a number"));
    EXPECT_EQ(settings.GetSetting(QStringLiteral("count")), QVariant(QStringLiteral("not even a number")));
    EXPECT_TRUE(settings.log.isEmpty());

    EXPECT_EQ(ErrorOf([&] { settings.SetNoOverride(QString(), false); }), QStringLiteral("Setting name cannot be empty."));
    EXPECT_EQ(ErrorOf([&] { settings.SetNoOverride(QStringLiteral("zz"), false); }),
              QStringLiteral("Invalid setting specified: zz."));
    EXPECT_EQ(ErrorOf([&] { settings.UpdateSetting(QStringLiteral("zz"), 1); }), QStringLiteral("Invalid setting name zz"));
    EXPECT_EQ(ErrorOf([&] { settings.SetSettingDefaultValue(QStringLiteral("zz"), 1); }),
              QStringLiteral("Invalid setting name zz"));
}

TEST(SettingBasedTest, Readers)
{
    Settings settings;
    EXPECT_EQ(ErrorOf([&] { settings.GetSetting(QStringLiteral("zz")); }), QStringLiteral("Invalid setting specified zz"));
    // The list reader throws a std::logic_error that is not an invalid_argument, hence the prefix.
    // Callers that catch only invalid_argument would miss it.
    EXPECT_EQ(ErrorOf([&] { settings.GetSettings({QStringLiteral("count"), QStringLiteral("zz")}); }),
              QStringLiteral("logic: Invalid setting name zz"));
    // The readers that answer with a bool leave their output alone when a name is unknown: the 42
    // here and the entry x below survive.
    QVariant value(42);
    EXPECT_FALSE(settings.GetSetting(QStringLiteral("zz"), value));
    EXPECT_EQ(value, QVariant(42));
    QMap<QString, QVariant> values{{"x", 1}};
    EXPECT_FALSE(settings.GetSettings(values, {QStringLiteral("zz")}));
    EXPECT_EQ(values.size(), 1);
    // On success the map is replaced, not added to, so x is gone afterwards.
    EXPECT_TRUE(settings.GetSettings(values, {QStringLiteral("count")}));
    EXPECT_EQ(values, (QMap<QString, QVariant>{{"count", 3}}));
    EXPECT_TRUE(settings.IsSettingReadOnly(QStringLiteral("zz")));
    EXPECT_TRUE(settings.IsSettingReadOnly(QStringLiteral("locked")));
    EXPECT_FALSE(settings.IsSettingReadOnly(QStringLiteral("count")));
    EXPECT_EQ(settings.GetSettingType(QStringLiteral("zz")), 0);
    EXPECT_EQ(settings.GetSettingType(QStringLiteral("up")), int(QMetaType::QVector3D));
    EXPECT_EQ(settings.GetSettingList().first(), QStringLiteral("count"));
    EXPECT_FALSE(settings.HasSetting(QStringLiteral("zz")));
}

TEST(SettingBasedTest, QueuedChangeSetsApplyInPushOrderWhenDrained)
{
    const auto queue = boost::make_shared<RunnableQueue>();
    Settings settings(queue);
    // Each call pushes a change set of its own. They are not merged: 4 is applied and announced in
    // full before 5, even though 5 overwrites it.
    settings.SetSetting(QStringLiteral("count"), 4);
    settings.SetSetting(QStringLiteral("count"), 5);
    EXPECT_EQ(settings.GetSetting(QStringLiteral("count")), QVariant(3));
    EXPECT_TRUE(settings.log.isEmpty());
    // Refusals are thrown at once, queue or not.
    EXPECT_EQ(ErrorOf([&] { settings.SetSetting(QStringLiteral("locked"), 1); }),
              QStringLiteral("Cannot set read-only setting locked"));
    // The refused change was never pushed, so only the sets for 4 and 5 are waiting.
    EXPECT_EQ(queue->GetSize(), 2);
    queue->Process();
    EXPECT_EQ(settings.log, (QStringList{"apply count (now 4)", "apply [count]", "changed count=4", "all 1",
                                         "apply count (now 5)", "apply [count]", "changed count=5", "all 1"}));
}

// A value that counts its living copies: a change set that is never freed keeps one alive.
struct Counted
{
    static int alive;
    int value = 0;
    Counted() { ++alive; }
    // Declaring a copy constructor keeps the compiler from adding a move constructor, so each new
    // object passes through here or the default constructor and is counted. Assignment creates no
    // object and leaves the count alone.
    Counted(const Counted& other)
        : value(other.value)
    {
        ++alive;
    }
    Counted& operator=(const Counted&) = default;
    ~Counted() { --alive; }
    bool operator==(const Counted& other) const { return value == other.value; }
};
int Counted::alive = 0;

} // namespace

// The macro specializes a Qt template and has to stand at global scope, which is why the unnamed
// namespace is closed and reopened around it. It must also come before the first
// qMetaTypeId<Counted>().
Q_DECLARE_METATYPE(Counted)

namespace {

// Its OnApply refuses every change set, after the values were written.
class RefusingSettings : public SettingBasedIF
{
public:
    explicit RefusingSettings(boost::shared_ptr<RunnableQueue> queue)
        : SettingBasedIF(queue)
    {
        DeclareSetting(QStringLiteral("counted"), qMetaTypeId<Counted>(), QVariant::fromValue(Counted()));
    }
    using SettingBasedIF::UpdateSetting;
    int announced = 0;

protected:
    // The hook for a single name runs before the list hook and the signals, so throwing here cuts
    // off all that follows. A runtime_error cannot be mistaken for the invalid_argument of a
    // refused value.
    void OnApply(const QString&) override { throw std::runtime_error("refused by the subclass"); }
};

class RefusedApplyTest : public ::testing::TestWithParam<bool>
{
};

// Whether the change set runs at once or from a queue, a throwing OnApply reaches the caller
// (or the queue's owner), nothing is announced, and the change set is freed all the same.
TEST_P(RefusedApplyTest, FreesTheChangeSet)
{
    const bool queued = GetParam();
    const auto queue = queued ? boost::make_shared<RunnableQueue>() : boost::shared_ptr<RunnableQueue>();
    {
        RefusingSettings settings(queue);
        QObject::connect(&settings, &SettingBasedIF::SettingsChanged, [&settings] { ++settings.announced; });
        // One value of its own as current value, as at the end.
        settings.UpdateSetting(QStringLiteral("counted"), QVariant::fromValue(Counted()));
        // The baseline covers the default and a separate current value. QVariant copies may share
        // one stored object; were the current value still sharing with the default, the closing
        // UpdateSetting would add an object and the counts would differ with nothing leaked.
        const int before = Counted::alive;
        // Three rounds, so a change set kept alive in each would add up. With a queue the
        // exception leaves Process, not SetSetting.
        for (int i = 1; i <= 3; ++i) {
            Counted next;
            next.value = i;
            EXPECT_THROW(
                {
                    settings.SetSetting(QStringLiteral("counted"), QVariant::fromValue(next));
                    if (queued)
                        queue->Process();
                },
                std::runtime_error);
        }
        // The value 3 checked next also shows that each round ran its own change set: had the
        // queue kept the first one after its throw, every Process would have written 1 again.
        EXPECT_EQ(settings.announced, 0);
        // Written before OnApply refused it.
        EXPECT_EQ(settings.GetSetting(QStringLiteral("counted")).value<Counted>().value, 3);
        // Replaces the stored 3 by a fresh value, as before the baseline was taken, so any surplus
        // in the count belongs to a change set that is still alive.
        settings.UpdateSetting(QStringLiteral("counted"), QVariant::fromValue(Counted()));
        EXPECT_EQ(Counted::alive, before);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedApplyTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Queued" : "AtOnce"); });

} // namespace
