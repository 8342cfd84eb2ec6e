#pragma once

#include <Sismara/SismaraExport.h>

#include <QDialog>

namespace dorvan {
namespace quor {
namespace sismara {

// A daily pattern of ISO 2631-5:2018 exposures, edited in a dialog: for now only its Ok and
// Cancel buttons.
class SISMARA_EXPORT PatternDialog : public QDialog
{
    Q_OBJECT

public:
    PatternDialog();

protected slots:
    void OnAccepted();
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
