/*
 * Puts a group of four exposure inputs at the head of a raw data view. The constructor walks a
 * table that pairs each label with a slot in the private object, so one loop makes, sets up and
 * stores the boxes. No value is read or checked here.
 */
#include <Sismara/views/RawDataViewISO26315_2004.h>

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <Utils/TypedNumberBox.h>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::TypedNumberBox;

class RawDataViewISO26315_2004Impl
{
public:
    // These point at boxes that their Qt parent deletes, so nothing may delete them through here.
    // They are null until the constructor's loop has run.
    TypedNumberBox* hoursOfDailyExposure = nullptr;
    TypedNumberBox* daysPerYear = nullptr;
    TypedNumberBox* years = nullptr;
    TypedNumberBox* startAge = nullptr;
};

RawDataViewISO26315_2004::RawDataViewISO26315_2004(const QString& title, FileAnalysisDataSPtr data, QWidget* parent)
    : RawDataView(title, std::move(data), parent)
    , d(new RawDataViewISO26315_2004Impl)
{
    auto* top = new QWidget(this);
    auto* row = new QHBoxLayout(top);
    auto* group = new QGroupBox(QStringLiteral("Worker's Exposure"), top);
    auto* form = new QFormLayout(group);
    struct Input
    {
        const char* label;
        const char* name; // how a refusal names the field
        // The address of the member, not its value: the loop writes the new box through it.
        TypedNumberBox** box;
    };
    const Input inputs[] = {{"Hours of daily exposure", "hours of daily exposure", &d->hoursOfDailyExposure},
                            {"Number of days of exposure per year", "number of days of exposure per year",
                             &d->daysPerYear},
                            {"Number of years of exposure", "number of years of exposure", &d->years},
                            {"Age at which the exposure start", "age at which the exposure started", &d->startAge}};
    for (const Input& input : inputs) {
        auto* box = new TypedNumberBox(group);
        box->SetName(QString::fromLatin1(input.name));
        box->setDecimals(2);
        *input.box = box;
        form->addRow(QString::fromLatin1(input.label), box);
    }
    row->addWidget(group);
    row->addWidget(new QLabel(top));
    // Index 0 places the group before whatever the base class has already laid out.
    GetLayout()->insertWidget(0, top);
}

RawDataViewISO26315_2004::~RawDataViewISO26315_2004() = default;

} // namespace sismara
} // namespace quor
} // namespace dorvan
