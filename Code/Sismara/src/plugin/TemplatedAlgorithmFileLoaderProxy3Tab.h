#pragma once

#include "AlgorithmFileLoaderProxy.h"
#include "BodyController.h"

#include <Sismara/views/BaseView.h>
#include <Sismara/views/FFTDataView.h>
#include <Sismara/views/PSDDataView.h>
#include <Sismara/views/RawDataView.h>

namespace dorvan {
namespace quor {
namespace sismara {

// A weighted-acceleration analysis: the raw data, FFT and PSD views, then the analysis' own
// view; its writer `Handler` is built over the four (the analysis' view as `View`).
template <class View, class Handler>
class TemplatedAlgorithmFileLoaderProxy3Tab : public AlgorithmFileLoaderProxy
{
public:
    using AlgorithmFileLoaderProxy::AlgorithmFileLoaderProxy;

    ExportAlgorithmHandlerSPtr CreateExportAlgorithmHandler() override
    {
        const QVector<BaseView*> views = m_Controller->GetOpenViews();
        const auto at = [&views](int i) { return i < views.size() ? views[i] : nullptr; };
        return ExportAlgorithmHandlerSPtr(new Handler(qobject_cast<RawDataView*>(at(0)),
                                                      qobject_cast<FFTDataView*>(at(1)),
                                                      qobject_cast<PSDDataView*>(at(2)), qobject_cast<View*>(at(3))));
    }
    QStringList GetViewTypeNames() override
    {
        return {BaseView::RAW_DATA_VIEW, BaseView::FFT_DATA_VIEW, BaseView::PSD_DATA_VIEW, m_ViewType};
    }
    QStringList GetViewTitles() override
    {
        return {BaseView::RAW_DATA_VIEW, BaseView::FFT_DATA_VIEW, BaseView::PSD_DATA_VIEW, m_ViewTitle};
    }
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
