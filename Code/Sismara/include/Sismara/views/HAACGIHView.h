#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/views/WeightedAccelerometerBasedView.h>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class HAACGIHViewImpl;

// Hand-arm vibration after ACGIH (2001): the total daily exposure duration selector above
// the direction tabs; the fourth column shows the acceleration threshold limit value of the
// selected duration class (12, 8, 6 or 4 m/s²) on every row.
class SISMARA_EXPORT HAACGIHView : public WeightedAccelerometerBasedView
{
    Q_OBJECT

public:
    HAACGIHView(const QString& title, FileAnalysisDataSPtr data, QWidget* parent);
    ~HAACGIHView() override;

    // The text of the selected duration class.
    QString GetTotalDailyExposureDuration() const;

public slots:
    // Recalculates when needed (as the base), then writes the threshold column.
    void UpdateInterface() override;

private:
    void ShowThreshold();

    std::unique_ptr<HAACGIHViewImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
