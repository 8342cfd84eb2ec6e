/*
 * Puts a group of four number fields about a worker's exposure at the top of the view's layout.
 * The constructor builds all of it, and the private class only keeps pointers to the fields, which
 * belong to the group box.
 */
#include <Sismara/views/RawDataViewISO26315_2004.h>

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace dorvan {
namespace quor {
namespace sismara {

class RawDataViewISO26315_2004Impl
{
public:
    QDoubleSpinBox* hoursOfDailyExposure = nullptr;
    QDoubleSpinBox* daysPerYear = nullptr;
    QDoubleSpinBox* years = nullptr;
    QDoubleSpinBox* startAge = nullptr;
};

RawDataViewISO26315_2004::RawDataViewISO26315_2004(const QString& title, FileAnalysisDataSPtr data, QWidget* parent)
    : RawDataView(title, std::move(data), parent)
    , d(new RawDataViewISO26315_2004Impl)
{
    auto* top = new QWidget(this);
    auto* row = new QHBoxLayout(top);
    auto* group = new QGroupBox(QStringLiteral("Worker's Exposure"), top);
    auto* form = new QFormLayout(group);
    // Each entry pairs a caption with the address of the pointer that receives its field, so the
    // loop can create and store in one step. The order here is the order of the form's rows.
    const QPair<const char*, QDoubleSpinBox**> inputs[] = {
        {"Hours of daily exposure", &d->hoursOfDailyExposure},
        {"Number of days of exposure per year", &d->daysPerYear},
        {"Number of years of exposure", &d->years},
        {"Age at which the exposure start", &d->startAge}};
    for (const auto& input : inputs) {
        *input.second = new QDoubleSpinBox(group);
        form->addRow(QString::fromLatin1(input.first), *input.second);
    }
    row->addWidget(group);
    row->addWidget(new QLabel(top));
    // Index 0 keeps the group above anything the layout already holds.
    GetLayout()->insertWidget(0, top);
}

RawDataViewISO26315_2004::~RawDataViewISO26315_2004() = default;

} // namespace sismara
} // namespace quor
} // namespace dorvan
