#include <Sismara/views/BaseView.h>

#include "BusyCursor.h"
#include "FrequencyWeightings.h"

#include <QIcon>
#include <QScopeGuard>
#include <QTimer>

namespace dorvan {
namespace quor {
namespace sismara {

const QString BaseView::RAW_DATA_VIEW = QStringLiteral("Raw Data View");
const QString BaseView::FFT_DATA_VIEW = QStringLiteral("FFT Data View");
const QString BaseView::PSD_DATA_VIEW = QStringLiteral("PSD Data View");

// One table for the whole-body analyses and the views that chart them.
const QVector<double> THIRD_OCTAVE_CENTRE_FREQUENCIES = weightings::WholeBodyBandCentres();

class BaseViewImpl
{
public:
    FileAnalysisDataSPtr data;
    RecomputeRule rule;
    bool closing = false;
    // A computation that lets events run (a progress dialog) is not started again inside.
    bool computing = false;
};

BaseView::BaseView(const QString& title, QWidget* parent, FileAnalysisDataSPtr data)
    : kel::windara::ViewWidget(title, QIcon(), parent, Qt::WindowFlags(), false)
    , d(new BaseViewImpl)
{
    d->data = std::move(data);
}

BaseView::~BaseView() = default;

void BaseView::SetClosing() { d->closing = true; }

bool BaseView::IsClosing() const { return d->closing; }

bool BaseView::IsCurrent() const { return d->closing || d->rule.IsCurrent(CurrentInputs()); }

FileAnalysisDataSPtr BaseView::GetFileAnalysisData() const { return d->data; }

void BaseView::SetFileAnalysisData(const FileAnalysisDataSPtr& data) { d->data = data; }

void BaseView::OnNewFileOpened(FileAnalysisDataSPtr _fileAnalysisData)
{
    d->data = std::move(_fileAnalysisData);
    UpdateIfShown();
}

void BaseView::UpdateInterface()
{
    if (d->closing || d->computing)
        return;
    // Taken before the work: an input edited while it runs makes the view stale again.
    const ViewInputs inputs = CurrentInputs();
    if (d->rule.IsCurrent(inputs))
        return;
    {
        const BusyCursor busy;
        d->computing = true;
        const auto done = qScopeGuard([this] { d->computing = false; });
        Compute();
    }
    d->rule.Computed(inputs);
}

ViewInputs BaseView::CurrentInputs() const { return ViewInputs::OfSelection(d->data, OwnInputs()); }

QVariantList BaseView::OwnInputs() const { return {}; }

void BaseView::Compute() {}

void BaseView::UpdateIfShown()
{
    if (isVisible())
        UpdateInterface();
}

void BaseView::showEvent(QShowEvent* event)
{
    kel::windara::ViewWidget::showEvent(event);
    // After the show, so that the view is drawn (with its former content) before the work.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            UpdateInterface();
    });
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
