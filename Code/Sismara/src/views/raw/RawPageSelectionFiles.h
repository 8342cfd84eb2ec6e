#pragma once

#include "views/raw/RawPagePart.h"

class QString;

namespace dorvan {
namespace quor {
namespace sismara {

// The selection files of a raw data page (".quor_sel"): Open, Save and Save As, and the
// reading and writing behind them (TabInterface::OpenSelectionFile, WriteSelectionFile).
class RawPageSelectionFiles : public RawPagePart
{
public:
    using RawPagePart::RawPagePart;

    void OnOpenSelection();
    bool OpenSelectionFile(const QString& path);
    void OnSaveSelection();
    void OnSaveAsSelection();
    bool WriteSelectionFile(const QString& path);

private:
    // Save and Save As with no selection on show write nothing and say so: true then.
    bool RefuseSavingNone();
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
