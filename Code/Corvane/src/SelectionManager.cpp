/*
 * Keeps an ordered selection of elements and announces each change to it. The list form of
 * SetSelection is the one place that stores a selection and emits signals; adding, removing and
 * clearing work out a new list and pass it there. The stored pointers do not own the elements, so
 * GetSelection turns them into shared ones and drops those whose object is gone. A switch of the
 * active scene empties the selection.
 */
#include <Corvane/Corvane.h>
#include <Corvane/CorvaneConstants.h>
#include <Corvane/Element.h>
#include <Corvane/Scene.h>
#include <Corvane/SelectionManager.h>

#include "ElementPointers.h"
#include "SelectionManagerImpl.h"

#include <Utils/DorvanAssert.h>

namespace dorvan {
namespace kel {
namespace corvane {

using utils::DorvanAssert;

namespace {

// Compares by object, not by id.
bool Contains(const ElementSList& list, const ElementSPtr& element)
{
    for (const ElementSPtr& entry : list) {
        if (entry == element)
            return true;
    }
    return false;
}

} // namespace

SelectionManager::SelectionManager()
    : QObject(nullptr)
    , m_Impl(new SelectionManagerImpl(this))
{
    // The instance is tested first, so connect is not called on a null sender.
    DorvanAssert(Corvane::s_Instance != nullptr &&
                     connect(Corvane::s_Instance,
                             SIGNAL(ActiveSceneChanged(kel::corvane::SceneSPtr, kel::corvane::SceneSPtr)), m_Impl.get(),
                             SLOT(OnActiveSceneChanged(kel::corvane::SceneSPtr, kel::corvane::SceneSPtr))),
                 QStringLiteral("SelectionManager()"), QStringLiteral("Failed to connect to active scene changed signal"));
}

SelectionManager::~SelectionManager() = default;

ElementSList SelectionManager::GetSelection() const
{
    ElementSList selection;
    for (const ElementQPtr& entry : m_Impl->selection) {
        // An element object destroyed without being deleted leaves a null entry.
        const ElementSPtr element = Shared(entry.data());
        if (element)
            selection.append(element);
    }
    return selection;
}

bool SelectionManager::IsSelected(ElementSPtr element) const
{
    // The null test matters: a destroyed element leaves a null entry, which a null argument would
    // otherwise match.
    return element && m_Impl->selection.contains(element.get());
}

ElementSPtr SelectionManager::GetCurrentSelectionGroupElement() const
{
    return m_Impl->groupElement.lock();
}

// Going from A, B to B, C emits SelectionChanged with both lists, then Selected with C and
// Unselected with A. Order counts in the comparison, so going from A, B to B, A emits
// SelectionChanged alone. The result is true in every case.
bool SelectionManager::SetSelection(ElementSList elements)
{
    const ElementSList previous = GetSelection();
    if (elements == previous)
        return true;
    ElementSList selection;
    for (const ElementSPtr& element : elements) {
        // A null or deleted entry is reported and left out, while the rest of the list is still
        // selected.
        if (!element || element->IsDeleted()) {
            DorvanAssert(false, QStringLiteral("SetSelection()"),
                         QStringLiteral("An invalid element was present in the new selection."));
            continue;
        }
        selection.append(element);
    }
    // Stored before the first signal, so a receiver calling GetSelection sees the new state.
    m_Impl->selection.clear();
    for (const ElementSPtr& element : selection)
        m_Impl->selection.append(element.get());
    // Compared again because entries may have been left out: with A selected, a request for A and
    // a null entry comes down to A and emits nothing.
    if (selection != previous)
        emit SelectionChanged(selection, previous);

    ElementSList selected;
    for (const ElementSPtr& element : selection) {
        if (!Contains(previous, element))
            selected.append(element);
    }
    // The group element is held weakly and may be gone. If it is there, its list is updated after
    // SelectionChanged but before Selected and Unselected.
    const ElementSPtr group = m_Impl->groupElement.lock();
    if (group)
        group->Set(QLatin1String(PROPERTY_ELEMENT_LIST), QVariant::fromValue(selection));
    ElementSList unselected;
    for (const ElementSPtr& element : previous) {
        // Deleted elements are not reported as unselected; they appear only in the previous list
        // of SelectionChanged.
        if (!element->IsDeleted() && !Contains(selection, element))
            unselected.append(element);
    }
    if (!selected.isEmpty())
        emit Selected(selected);
    if (!unselected.isEmpty())
        emit Unselected(unselected);
    return true;
}

// A null or deleted element is left out of the one-entry list, which leaves the selection empty.
bool SelectionManager::SetSelection(ElementSPtr element)
{
    return SetSelection(ElementSList{element});
}

// Null, deleted and already selected elements are skipped without an assert, unlike in the form
// for one element. Testing against the growing list also filters repeats within the argument.
bool SelectionManager::AddToSelection(ElementSList elements)
{
    if (elements.isEmpty())
        return true;
    ElementSList selection = GetSelection();
    for (const ElementSPtr& element : elements) {
        if (element && !element->IsDeleted() && !Contains(selection, element))
            selection.append(element);
    }
    return SetSelection(selection);
}

bool SelectionManager::AddToSelection(ElementSPtr element)
{
    const QString where = QStringLiteral("AddToSelection()");
    if (!DorvanAssert(bool(element), where, QStringLiteral("Cannot add a NULL element to selection")) ||
        !DorvanAssert(!element->IsDeleted(), where, QStringLiteral("Cannot add a deleted element to selection")) ||
        !DorvanAssert(!IsSelected(element), where, QStringLiteral("_element already in selection")))
        return false;
    AddToSelection(ElementSList{element});
    return true;
}

bool SelectionManager::RemoveFromSelection(ElementSList elements)
{
    if (elements.isEmpty())
        return true;
    ElementSList selection = GetSelection();
    // removeOne ignores an element that is not selected. If none was, the list is unchanged and
    // SetSelection returns without a signal.
    for (const ElementSPtr& element : elements)
        selection.removeOne(element);
    return SetSelection(selection);
}

bool SelectionManager::RemoveFromSelection(ElementSPtr element)
{
    // A null element fails here too, since IsSelected is false for it.
    if (!DorvanAssert(IsSelected(element), QStringLiteral("RemoveFromSelection()"),
                      QStringLiteral("Cannot remove an element that is not in selection")))
        return false;
    ElementSList selection = GetSelection();
    selection.removeOne(element);
    SetSelection(selection);
    return true;
}

bool SelectionManager::ClearSelection()
{
    return SetSelection(ElementSList());
}

void SelectionManagerImpl::OnActiveSceneChanged(kel::corvane::SceneSPtr, kel::corvane::SceneSPtr)
{
    // Which scenes were left and entered plays no part.
    owner->ClearSelection();
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
