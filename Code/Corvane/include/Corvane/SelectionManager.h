#pragma once

#include <Corvane/CorvaneTypes.h>

#include <QObject>

#include <memory>

namespace dorvan {
namespace kel {
namespace corvane {

class SelectionManagerImpl;

// The ordered selection of elements, announced at every change; it empties whenever the
// module's active scene changes. Refers to its elements without keeping them alive: an
// element destroyed without being deleted simply drops out. Needs the module instance.
class CORVANE_EXPORT SelectionManager : public QObject
{
    Q_OBJECT

public:
    SelectionManager();
    ~SelectionManager() override;

    ElementSList GetSelection() const;
    bool IsSelected(ElementSPtr element) const;
    ElementSPtr GetCurrentSelectionGroupElement() const;

    // Replaces the selection; deleted and empty entries are left out with a warning.
    bool SetSelection(ElementSList elements);
    bool SetSelection(ElementSPtr element);
    bool AddToSelection(ElementSList elements);
    // False, with a warning, for an empty, deleted or selected element.
    bool AddToSelection(ElementSPtr element);
    bool RemoveFromSelection(ElementSList elements);
    // False, with a warning, for an element that is not selected.
    bool RemoveFromSelection(ElementSPtr element);
    bool ClearSelection();

signals:
    void SelectionChanged(const kel::corvane::ElementSList& _newSelection,
                          const kel::corvane::ElementSList& _previousSelection);
    void Selected(const kel::corvane::ElementSList& _elements);
    void Unselected(const kel::corvane::ElementSList& _elements);

private:
    std::unique_ptr<SelectionManagerImpl> m_Impl;
};

} // namespace corvane
} // namespace kel
} // namespace dorvan
