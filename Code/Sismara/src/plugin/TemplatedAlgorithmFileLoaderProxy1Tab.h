#pragma once

#include "AlgorithmFileLoaderProxy.h"
#include "BodyController.h"

#include <Sismara/views/BaseView.h>

namespace dorvan {
namespace quor {
namespace sismara {

// An analysis that reads its own recordings: its one view (`View`) opens without an imported
// recording; its writer `Handler` is built over it.
template <class View, class Handler>
class TemplatedAlgorithmFileLoaderProxy1Tab : public AlgorithmFileLoaderProxy
{
public:
    using AlgorithmFileLoaderProxy::AlgorithmFileLoaderProxy;

    ExportAlgorithmHandlerSPtr CreateExportAlgorithmHandler() override
    {
        const QVector<BaseView*> views = m_Controller->GetOpenViews();
        return ExportAlgorithmHandlerSPtr(new Handler(qobject_cast<View*>(views.isEmpty() ? nullptr : views[0])));
    }
    QStringList GetViewTypeNames() override { return {m_ViewType}; }
    QStringList GetViewTitles() override { return {m_ViewTitle}; }
    bool IsFileRequired() override { return false; }
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
