// The selection: what each change announces, in which order, what it refuses, and how
// deleted elements and a new active scene empty it.
#include "CorvaneTestSupport.h"

#include <Corvane/SelectionManager.h>

#include <LogCapture.h>

using namespace corvanetest;
using namespace dorvan::kel::corvane;

namespace {

// Gives each test a scene with the elements a, b and c and a manager whose three signals write
// into one log, so that a test can compare the order of lines across different signals.
class SelectionTest : public StartedCorvane
{
protected:
    void SetUp() override
    {
        StartedCorvane::SetUp();
        m_Scene = NewScene();
        a = Named(m_Scene, "GROUP", "a");
        b = Named(m_Scene, "GROUP", "b");
        c = Named(m_Scene, "GROUP", "c");
        m_Selection = boost::make_shared<SelectionManager>();
        // The manager is installed in the module, so the tests that delete an element or set the
        // active scene watch the same object that m_Selection holds.
        Module().SetSelectionManager(m_Selection);
        QObject::connect(m_Selection.get(), &SelectionManager::SelectionChanged,
                         [this](const ElementSList& now, const ElementSList& before) {
                             m_Events.Add(QStringLiteral("changed [%1] from [%2]").arg(NamesOf(now), NamesOf(before)));
                         });
        QObject::connect(m_Selection.get(), &SelectionManager::Selected, [this](const ElementSList& elements) {
            m_Events.Add(QStringLiteral("selected [%1]").arg(NamesOf(elements)));
        });
        QObject::connect(m_Selection.get(), &SelectionManager::Unselected, [this](const ElementSList& elements) {
            m_Events.Add(QStringLiteral("unselected [%1]").arg(NamesOf(elements)));
        });
    }

    // Elements go before the module stops: their names are looked up in its registry.
    void TearDown() override
    {
        a.reset();
        b.reset();
        c.reset();
        m_Scene.reset();
        m_Selection.reset();
        StartedCorvane::TearDown();
    }

    SceneSPtr m_Scene;
    ElementSPtr a, b, c;
    SelectionManagerSPtr m_Selection;
    // Tests clear this after their preparation, so that the lines they compare come only from the
    // step under test.
    SignalLog m_Events;
};

// One move from a starting selection to a new one. The events are the lines expected from the move
// alone, without those from setting up the start.
struct ChangeCase
{
    const char* name;
    QStringList before;
    QStringList after;
    QStringList events;
};

class SelectionChangeTest : public SelectionTest, public ::testing::WithParamInterface<ChangeCase>
{
protected:
    // Keeps the order of the names, which matters because the selection is compared as an ordered
    // list. A name other than "a" or "b" yields c.
    ElementSList Elements(const QStringList& names)
    {
        ElementSList list;
        for (const QString& name : names)
            list.append(name == QLatin1String("a") ? a : name == QLatin1String("b") ? b : c);
        return list;
    }
};

TEST_P(SelectionChangeTest, AnnouncesChangedThenSelectedThenUnselected)
{
    m_Selection->SetSelection(Elements(GetParam().before));
    m_Events.Clear();
    // True means the request was accepted, not that something changed: the Equal and ClearedEmpty
    // cases expect true and no events.
    EXPECT_TRUE(m_Selection->SetSelection(Elements(GetParam().after)));
    EXPECT_EQ(m_Events.Lines(), GetParam().events);
    EXPECT_EQ(m_Selection->GetSelection(), Elements(GetParam().after));
}

// Selected carries only the newcomers and Unselected only those that left. Going from a,b to b,c,
// the element b stays and appears in neither, only in the changed line. A side with no elements
// emits no signal, so a mere reordering announces the change and nothing else.
INSTANTIATE_TEST_SUITE_P(
    Changes, SelectionChangeTest,
    ::testing::Values(ChangeCase{"FromNothing", {}, {"a", "b"}, {"changed [a,b] from []", "selected [a,b]"}},
                      ChangeCase{"Overlapping", {"a", "b"}, {"b", "c"},
                                 {"changed [b,c] from [a,b]", "selected [c]", "unselected [a]"}},
                      ChangeCase{"ReorderedOnly", {"a", "b"}, {"b", "a"}, {"changed [b,a] from [a,b]"}},
                      ChangeCase{"Equal", {"a", "b"}, {"a", "b"}, {}}, ChangeCase{"ClearedEmpty", {}, {}, {}},
                      ChangeCase{"Cleared", {"c"}, {}, {"changed [] from [c]", "unselected [c]"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionTest, SingleElementChangesRefuseWhatCannotBeDone)
{
    ASSERT_TRUE(m_Selection->AddToSelection(a));
    // This leaves three different situations for the refusals below: a is selected, b is alive but
    // not selected, and c is deleted.
    m_Scene->RemoveElement(c);
    m_Events.Clear();
    quortest::ScopedLogCapture log;
    EXPECT_FALSE(m_Selection->AddToSelection(a));
    EXPECT_FALSE(m_Selection->AddToSelection(ElementSPtr()));
    EXPECT_FALSE(m_Selection->AddToSelection(c));
    EXPECT_FALSE(m_Selection->RemoveFromSelection(b));
    EXPECT_EQ(log.Warnings(), (QStringList{"AddToSelection() - _element already in selection",
                                           "AddToSelection() - Cannot add a NULL element to selection",
                                           "AddToSelection() - Cannot add a deleted element to selection",
                                           "RemoveFromSelection() - Cannot remove an element that is not in selection"}));
    // A list skips what it cannot add, silently.
    log.Clear();
    // The result is true even though no entry could be added: a is already selected, the second
    // entry is null and c is deleted.
    EXPECT_TRUE(m_Selection->AddToSelection(ElementSList{a, ElementSPtr(), c}));
    EXPECT_TRUE(log.Warnings().isEmpty());
    EXPECT_TRUE(m_Events.Lines().isEmpty());
    // A duplicate within the list counts once, and newcomers go to the end: a plus b, b gives a,
    // b.
    EXPECT_TRUE(m_Selection->AddToSelection(ElementSList{b, b}));
    EXPECT_EQ(m_Selection->GetSelection(), (ElementSList{a, b}));
    EXPECT_TRUE(m_Selection->RemoveFromSelection(ElementSList{a}));
    EXPECT_EQ(m_Selection->GetSelection(), ElementSList{b});
}

TEST_F(SelectionTest, DeletedAndEmptyEntriesAreLeftOutOfANewSelection)
{
    m_Scene->RemoveElement(c);
    quortest::ScopedLogCapture log;
    // Unlike adding a list, replacing the selection warns once for each unusable entry, here c and
    // the null pointer, and still succeeds with what remains.
    EXPECT_TRUE(m_Selection->SetSelection(ElementSList{c, a, ElementSPtr()}));
    const QString invalid = QStringLiteral("SetSelection() - An invalid element was present in the new selection.");
    EXPECT_EQ(log.Warnings(), (QStringList{invalid, invalid}));
    EXPECT_EQ(m_Selection->GetSelection(), ElementSList{a});
}

TEST_F(SelectionTest, ADeletedElementLeavesTheSelectionBeforeTheSceneAnnouncesIt)
{
    m_Selection->SetSelection(ElementSList{a, b});
    // The scene's signal goes into the same log, so its place relative to the selection's lines
    // can be checked. The name is read when the signal arrives, which is how the log shows the
    // state of the element at that moment.
    QObject::connect(m_Scene.get(), &Scene::ElementDeleted,
                     [this](ElementSPtr element) { m_Events.Add(QStringLiteral("deleted ") + NameOf(element)); });
    m_Events.Clear();
    m_Scene->RemoveElement(a);
    // The element is flagged deleted once the selection has let it go: it reads defaults
    // only after the selection's announcements.
    EXPECT_EQ(m_Events.Lines(), (QStringList{"changed [b] from [a,b]", "unselected [a]", "deleted Unnamed"}));
}

// An element object destroyed without being deleted leaves no null entry behind.
TEST_F(SelectionTest, AnElementObjectThatIsGoneDropsOut)
{
    // Made outside any scene: nothing deletes it, its last pointer goes.
    ElementSPtr stray = boost::make_shared<Element>(m_Scene, QStringLiteral("GROUP"), QUuid());
    m_Selection->SetSelection(ElementSList{stray, a});
    // The object is destroyed while still listed as selected. If the manager held an owning
    // pointer, stray would live on and the next check would find two entries.
    stray.reset();
    EXPECT_EQ(m_Selection->GetSelection(), ElementSList{a});
    m_Events.Clear();
    // The vanished entry does not count as a difference, so selecting a again is an equal
    // selection and no Unselected is sent for the lost object.
    EXPECT_TRUE(m_Selection->SetSelection(ElementSList{a}));
    EXPECT_TRUE(m_Events.Lines().isEmpty());
}

TEST_F(SelectionTest, ANewActiveSceneClearsTheSelection)
{
    m_Selection->SetSelection(ElementSList{a});
    m_Events.Clear();
    // The scene made active is the one a already belongs to, so it is the activation that empties
    // the selection, not a leaving its scene.
    Module().SetActiveScene(m_Scene);
    EXPECT_EQ(m_Events.Lines(), (QStringList{"changed [] from [a]", "unselected [a]"}));
    EXPECT_FALSE(m_Selection->GetCurrentSelectionGroupElement());
}

} // namespace
