#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/views/WBBasedView.h>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class WBACGIHViewImpl;

// Whole-body vibration after ACGIH (2001): the threshold-limit-value duration selector above
// the direction tabs, and the TLV curve of that duration drawn as green bars under the
// weighted spectrum of each direction (the x/y curve on X and Y, the z curve on Z), read once
// from the program's TLV curve files.
class SISMARA_EXPORT WBACGIHView : public WBBasedView
{
    Q_OBJECT

public:
    WBACGIHView(const QString& title, FileAnalysisDataSPtr data, QWidget* parent);
    ~WBACGIHView() override;

    // The text of the selected duration.
    QString GetTotalDailyExposureDuration() const;

public slots:
    // Draws the TLV bars of the selected duration (none without a selected duration); the
    // analysis does not depend on the duration and is not run again.
    void OnTLVChanged();

private:
    std::unique_ptr<WBACGIHViewImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
