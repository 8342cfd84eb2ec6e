/*
 * Opens a list of views in one synchronous pass; the shared pointer keeps the recording alive
 * while CreateView gets it raw.
 */
#include "ViewLoadingWrapper.h"

#include <Sismara/views/BaseView.h>

#include <Windara/ViewManagerWidget.h>

namespace dorvan {
namespace quor {
namespace sismara {

ViewLoadingWrapper::ViewLoadingWrapper(FileAnalysisDataSPtr data, kel::windara::ViewManagerWidget* viewManager,
                                       QStringList widgetNames, QStringList viewNames)
    : QObject(nullptr)
    , m_ViewManager(viewManager)
    , m_WidgetNames(widgetNames)
    , m_ViewNames(viewNames)
    , m_Data(data)
{
}

ViewLoadingWrapper::~ViewLoadingWrapper() = default;

void ViewLoadingWrapper::LoadViews()
{
    const int count = qMin(m_WidgetNames.size(), m_ViewNames.size());
    // An unpaired name is ignored, and a destroyed view manager ends the loop early;
    // DoneLoadingViews still follows. With four views, Progress reports 0, 25, 50 and 75.
    for (int i = 0; i < count && m_ViewManager; ++i) {
        emit Progress(100 * i / count);
        auto* view = qobject_cast<BaseView*>(
            m_ViewManager->CreateView(m_WidgetNames[i], m_ViewNames[i], m_Data.get(), -1.0f, false, true, true));
        emit ViewLoaded(view, i, m_WidgetNames[i], m_ViewNames[i]);
    }
    emit DoneLoadingViews();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
