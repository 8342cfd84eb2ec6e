#pragma once

#include <Sismara/spectra/FileAnalysisData.h>

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace dorvan {
namespace kel {
namespace windara {
class ViewManagerWidget;
}
} // namespace kel

namespace quor {
namespace sismara {

class BaseView;

// Creates a list of views in the view manager one after the other, reporting each. The body
// controllers open their views themselves; nothing creates this class.
class ViewLoadingWrapper : public QObject
{
    Q_OBJECT

public:
    ViewLoadingWrapper(FileAnalysisDataSPtr data, kel::windara::ViewManagerWidget* viewManager, QStringList widgetNames,
                       QStringList viewNames);
    ~ViewLoadingWrapper() override;

signals:
    // The percentage of the views created so far.
    void Progress(int percent);
    // `baseView` is null when the view could not be created.
    void ViewLoaded(BaseView* baseView, int i, QString widgetName, QString viewName);
    void DoneLoadingViews();

public slots:
    void LoadViews();

private:
    QPointer<kel::windara::ViewManagerWidget> m_ViewManager;
    QStringList m_WidgetNames;
    QStringList m_ViewNames;
    FileAnalysisDataSPtr m_Data;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
