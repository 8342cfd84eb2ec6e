#pragma once

#include "AlgorithmFileLoaderProxy.h"
#include "BodyController.h"

#include <Sismara/views/BaseView.h>
#include <Sismara/views/RawDataView.h>

namespace dorvan {
namespace quor {
namespace sismara {

// An analysis of the recording that needs no spectra: the raw data view, then the analysis'
// own view (`View`); its writer `Handler` is built over the two.
template <class View, class Handler>
class TemplatedAlgorithmFileLoaderProxy2Tab : public AlgorithmFileLoaderProxy
{
public:
    using AlgorithmFileLoaderProxy::AlgorithmFileLoaderProxy;

    ExportAlgorithmHandlerSPtr CreateExportAlgorithmHandler() override
    {
        const QVector<BaseView*> views = m_Controller->GetOpenViews();
        const auto at = [&views](int i) { return i < views.size() ? views[i] : nullptr; };
        return ExportAlgorithmHandlerSPtr(new Handler(qobject_cast<RawDataView*>(at(0)), qobject_cast<View*>(at(1))));
    }
    QStringList GetViewTypeNames() override { return {BaseView::RAW_DATA_VIEW, m_ViewType}; }
    QStringList GetViewTitles() override { return {BaseView::RAW_DATA_VIEW, m_ViewTitle}; }
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
