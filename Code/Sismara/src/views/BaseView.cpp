#include <Sismara/views/BaseView.h>

#include "FrequencyWeightings.h"

#include <QIcon>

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
    bool interfaceChanged = true;
    bool closing = false;
};

BaseView::BaseView(const QString& title, QWidget* parent, FileAnalysisDataSPtr data)
    : kel::windara::ViewWidget(title, QIcon(), parent, Qt::WindowFlags(), false)
    , d(new BaseViewImpl)
{
    d->data = std::move(data);
}

BaseView::~BaseView() = default;

void BaseView::SetInterfaceChanged(bool changed) { d->interfaceChanged = changed; }

bool BaseView::IsInterfaceChanged() const { return d->interfaceChanged; }

void BaseView::SetClosing() { d->closing = true; }

bool BaseView::IsClosing() const { return d->closing; }

bool BaseView::ShouldRedraw() const { return d->interfaceChanged && !d->closing; }

FileAnalysisDataSPtr BaseView::GetFileAnalysisData() const { return d->data; }

void BaseView::SetFileAnalysisData(const FileAnalysisDataSPtr& data) { d->data = data; }

void BaseView::OnNewFileOpened(FileAnalysisDataSPtr _fileAnalysisData)
{
    d->data = std::move(_fileAnalysisData);
    UpdateInterface();
}

void BaseView::OnInterfaceChanged()
{
    d->interfaceChanged = true;
    emit InterfaceChanged();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
