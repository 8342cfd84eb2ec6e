// Creating boxes by registered type name and keeping them under their ids.
#include "QtPrinters.h"
#include "TestBoxes.h"

#include <System/ConstBox.h>
#include <System/DRGDocument.h>
#include <System/DebugBox.h>
#include <System/DemuxBox.h>
#include <System/MuxBox.h>

#include <LogCapture.h>

#include <gtest/gtest.h>

using namespace dorvan::kel::system;

namespace {

// A box that says when it is destroyed.
class JournalBox : public quortest::ProbeBox
{
public:
    JournalBox()
        : ProbeBox({}, {})
    {
    }
    // The entry is written before the ProbeBox part is torn down, so its place in the journal
    // marks the start of the box's destruction.
    ~JournalBox() override { Journal().append(QStringLiteral("destroyed")); }
    static QStringList& Journal()
    {
        // One list for the whole process, shared by the boxes and by RecordingManager's hooks;
        // that is what lets a test compare the order of their entries.
        static QStringList journal;
        return journal;
    }
};

// The manager's event hooks, recorded in the same journal as the box's destruction.
class RecordingManager : public dorvan::kel::utils::ObjectManager<BoxIF, QString>
{
protected:
    void EventPreCreate(QString type) override { JournalBox::Journal().append(QStringLiteral("pre-create ") + type); }
    void EventPostCreate(QString type, qint64) override
    {
        JournalBox::Journal().append(QStringLiteral("post-create ") + type);
    }
    // The delete hooks leave out the id: it is the address of the box and differs from run to run,
    // so no fixed text could match it.
    void EventPreDelete(qint64) override { JournalBox::Journal().append(QStringLiteral("pre-delete")); }
    void EventPostDelete(qint64) override { JournalBox::Journal().append(QStringLiteral("post-delete")); }
};

class ObjectManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Entries of an earlier test would otherwise still be in the static journal and break the
        // exact comparisons.
        JournalBox::Journal().clear();
        // As System registers them at every start.
        m_Document.Register<DebugBox>(QStringLiteral("DebugBox"));
        m_Document.Register<DemuxBox>(QStringLiteral("DemuxBox"));
        m_Document.Register<MuxBox>(QStringLiteral("MuxBox"));
        m_Document.Register<ConstBox>(QStringLiteral("ConstBox"));
    }

    // GoogleTest builds a new fixture for each test, so the counters checked below start from zero
    // every time.
    DRGDocument m_Document;
};

TEST_F(ObjectManagerTest, FactoryRegistrations)
{
    // The list comes back sorted by key, not in order of registration: DebugBox was registered
    // first but stands second.
    EXPECT_EQ(m_Document.GetRegisteredList(), (QList<QString>{"ConstBox", "DebugBox", "DemuxBox", "MuxBox"}));
    EXPECT_TRUE(m_Document.IsRegistered(QStringLiteral("MuxBox")));
    EXPECT_FALSE(m_Document.IsRegistered(QStringLiteral("TestBox")));

    // Create only makes the box and leaves it to the caller, hence the unique_ptr; CreateObject is
    // the call that keeps the box in the manager.
    std::unique_ptr<BoxIF> constant(m_Document.Create(QStringLiteral("ConstBox")));
    ASSERT_NE(dynamic_cast<ConstBox*>(constant.get()), nullptr);
    // The type text is that of the interface, even for a ConstBox, so only the dynamic_cast above
    // tells which class was made.
    EXPECT_EQ(constant->GetType(), QStringLiteral("BoxIF"));

    // A taken key keeps its first creator.
    EXPECT_FALSE(m_Document.Register<MuxBox>(QStringLiteral("DebugBox")));
    std::unique_ptr<BoxIF> debug(m_Document.Create(QStringLiteral("DebugBox")));
    EXPECT_NE(dynamic_cast<DebugBox*>(debug.get()), nullptr);

    EXPECT_EQ(m_Document.Create(QStringLiteral("TestBox")), nullptr);
    EXPECT_TRUE(m_Document.Unregister(QStringLiteral("DemuxBox")));
    EXPECT_FALSE(m_Document.Unregister(QStringLiteral("DemuxBox")));
    EXPECT_EQ(m_Document.GetRegisteredList(), (QList<QString>{"ConstBox", "DebugBox", "MuxBox"}));
}

TEST_F(ObjectManagerTest, CreatedBoxIsHeldUnderItsAddress)
{
    const qint64 id = m_Document.CreateObject(QStringLiteral("DemuxBox"));
    EXPECT_EQ(m_Document.GetCreationCounter(), 1u);
    BoxIF* box = m_Document.GetObject(id);
    ASSERT_NE(box, nullptr);
    // The id is the box's own address as a number, so it is valid only as long as the box lives.
    EXPECT_EQ(id, reinterpret_cast<qint64>(box));
    EXPECT_EQ(m_Document.GetRetrievalCounter(), 1u);
    EXPECT_EQ(box->GetNbInput(), 1);
    EXPECT_EQ(box->GetNbOutput(), 3);
    EXPECT_EQ(box->GetOutput(2)->GetID(), 2);
    EXPECT_EQ(m_Document.GetObjectType(id), QStringLiteral("BoxIF"));
    // Being registered as a creator key is not enough for this lookup: it answers with an error
    // text, not with an empty string.
    EXPECT_EQ(m_Document.GetTypeName(QStringLiteral("ConstBox")), QStringLiteral("ERROR: TYPE NAME NOT FOUND!"));
}

TEST_F(ObjectManagerTest, UnknownTypeCreatesNothing)
{
    quortest::ScopedLogCapture log;
    EXPECT_EQ(m_Document.CreateObject(QStringLiteral("TestBox")), 0);
    // The counter goes up although no box was made, so it counts calls to CreateObject and not
    // boxes held.
    EXPECT_EQ(m_Document.GetCreationCounter(), 1u);
    EXPECT_EQ(log.Warnings(), (QStringList{"CreateObject() - Could not create object.",
                                           "CreateObject() - object created is not manageable."}));
    EXPECT_EQ(m_Document.GetObject(0), nullptr);
}

TEST_F(ObjectManagerTest, DeletionRunsBetweenTheHooks)
{
    RecordingManager manager;
    manager.Register<JournalBox>(QStringLiteral("JournalBox"));
    const qint64 id = manager.CreateObject(QStringLiteral("JournalBox"));
    manager.DeleteObject(id);
    EXPECT_EQ(JournalBox::Journal(), (QStringList{"pre-create JournalBox", "post-create JournalBox", "pre-delete",
                                                  "destroyed", "post-delete"}));
    EXPECT_EQ(manager.GetDestructionCounter(), 1u);
    // The test has not called GetObject yet, so this one retrieval was made inside the manager's
    // own calls.
    EXPECT_EQ(manager.GetRetrievalCounter(), 1u);
    EXPECT_EQ(manager.GetObject(id), nullptr);

    // The reset clears the creation and retrieval counters but leaves the destruction counter at
    // 1.
    manager.ResetCounters();
    EXPECT_EQ(manager.GetCreationCounter(), 0u);
    EXPECT_EQ(manager.GetRetrievalCounter(), 0u);
    EXPECT_EQ(manager.GetDestructionCounter(), 1u);
}

struct UnknownIdCase
{
    const char* name;
    // The id to delete, from a box the manager does not hold.
    std::function<qint64(BoxIF* stranger)> id;
    QStringList warnings;
};

// GoogleTest finds this overload through the argument's type and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const UnknownIdCase& c, std::ostream* os) { *os << c.name; }

// Only the zero id draws the extra warning about an invalid id; the other two are refused by the
// lookup alone.
const UnknownIdCase UNKNOWN_ID_CASES[] = {
    {"Zero", [](BoxIF*) { return qint64(0); },
     {"DeleteObject() - Invalid object _id.", "DeleteObject() - Could not find given object."}},
    {"LiveBoxOfAnotherOwner", [](BoxIF* stranger) { return stranger->GetID(); },
     {"DeleteObject() - Could not find given object."}},
    {"AddressOfNothing", [](BoxIF* stranger) { return stranger->GetID() + 8; },
     {"DeleteObject() - Could not find given object."}},
};

class ObjectManagerUnknownIdTest : public ::testing::TestWithParam<UnknownIdCase>
{
};

TEST_P(ObjectManagerUnknownIdTest, DeletesNothing)
{
    RecordingManager manager;
    manager.Register<JournalBox>(QStringLiteral("JournalBox"));
    const qint64 held = manager.CreateObject(QStringLiteral("JournalBox"));
    // Drops the entries written while the held box was created, so that only those of the deletion
    // are compared.
    JournalBox::Journal().clear();
    // Lives on the stack and belongs to the test: if the manager deleted it, "destroyed" would
    // appear between the two hooks.
    JournalBox stranger;

    quortest::ScopedLogCapture log;
    manager.DeleteObject(GetParam().id(&stranger));
    EXPECT_EQ(log.Warnings(), GetParam().warnings);
    // Both hooks run and the counters count; nothing is destroyed.
    EXPECT_EQ(JournalBox::Journal(), (QStringList{"pre-delete", "post-delete"}));
    EXPECT_EQ(manager.GetDestructionCounter(), 1u);
    EXPECT_NE(manager.GetObject(held), nullptr);
    EXPECT_EQ(stranger.runs, 0);
}

INSTANTIATE_TEST_SUITE_P(Manager, ObjectManagerUnknownIdTest, ::testing::ValuesIn(UNKNOWN_ID_CASES),
                         [](const ::testing::TestParamInfo<UnknownIdCase>& info) { return std::string(info.param.name); });

TEST_F(ObjectManagerTest, TypeOfIdZero)
{
    quortest::ScopedLogCapture log;
    EXPECT_TRUE(m_Document.GetObjectType(0).isEmpty());
    EXPECT_EQ(log.Warnings(), QStringList{"GetObjectType() - Cannot get the type of an object's which _id is NULL"});
}

TEST_F(ObjectManagerTest, ManagerDeletesWhatItStillHolds)
{
    {
        // The inner scope ends the manager's life before the journal is read.
        RecordingManager manager;
        manager.Register<JournalBox>(QStringLiteral("JournalBox"));
        manager.CreateObject(QStringLiteral("JournalBox"));
        manager.CreateObject(QStringLiteral("JournalBox"));
        JournalBox::Journal().clear();
    }
    // No hook entries are expected: once the base class destructor runs, virtual calls no longer
    // reach the overrides of RecordingManager.
    EXPECT_EQ(JournalBox::Journal(), (QStringList{"destroyed", "destroyed"}));
}

} // namespace
