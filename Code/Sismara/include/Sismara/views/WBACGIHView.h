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
// unweighted band RMS values of each direction (the x/y curve on X and Y, the z curve on Z),
// read once from the program's TLV curve files. The TLVs limit unweighted band accelerations:
// the weighted spectrum, which the report's table of weighted bands still gives, is not what
// they are compared with.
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

protected:
    // The unweighted band RMS values of the bands the standard weights (1 Hz to 80 Hz).
    QVector<QwtIntervalSample> DirectionBars(int direction) const override;

private:
    std::unique_ptr<WBACGIHViewImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
