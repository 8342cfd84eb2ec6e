#pragma once

#include "views/raw/RawPagePart.h"

class QModelIndex;

namespace dorvan {
namespace quor {
namespace sismara {

// The "Manage Data Sections" dialog of a raw data page: the table of the page's selections
// with a delete button on each row, and "Add Section", which asks for a start and an end time.
// It removes and adds selections through the page, as a drag or the context menu does.
class RawPageSectionsDialog : public RawPagePart
{
public:
    using RawPagePart::RawPagePart;

    // Opens (or raises) the dialog.
    void OpenSectionsDialog();
    void FillSectionsTable();
    void OnDeleteSectionClicked(const QModelIndex& index);
    void RemoveSectionRow(int row);
    // "Add Section": asks for the section's times, until they make a section or the user
    // cancels, and adds it as a picked selection.
    void OnAddClicked();
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
