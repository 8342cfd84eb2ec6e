#pragma once

#include <Windara/WindaraExport.h>

#include <QString>
#include <QTabWidget>

#include <boost/function.hpp>

#include <memory>

class QMenu;

namespace dorvan {
namespace kel {
namespace windara {

class ViewManagerWidgetImpl;
class ViewWidget;

// Makes a view of one registered type: (title, parent view manager, context, aspect
// ratio, three flags), all passed on exactly as CreateView received them. Null for failure.
typedef boost::function<ViewWidget*(const QString& title, QWidget* parent, QObject* context, float aspectRatio,
                                    bool, bool, bool)>
    ViewFactory;

// The tabbed central area: views are created by type through registered factories,
// listed in a "Views" menu and activated as their tabs become current.
class WINDARA_EXPORT ViewManagerWidget : public QTabWidget
{
    Q_OBJECT
    Q_PROPERTY(QMenu* Menu READ GetMenu WRITE SetMenu)

    friend class ViewManagerWidgetImpl;

public:
    explicit ViewManagerWidget(QWidget* parent = nullptr);
    ~ViewManagerWidget() override;

    bool RegisterViewType(const QString& type, ViewFactory factory);
    bool UnregisterViewType(const QString& type);
    // Creates a view through the type's factory and adds it as a tab.
    ViewWidget* CreateView(const QString& type, const QString& title, QObject* context, float aspectRatio,
                           bool flag1, bool flag2, bool flag3);

    // Adds an existing view as a tab (re-parenting it here) and makes it current.
    bool AddViewWidget(ViewWidget* view);
    // Takes the view's tab and menu entry away; the view is not deleted.
    bool RemoveViewWidget(ViewWidget* view);
    // Closes and deletes the view.
    bool CloseViewWidget(ViewWidget* view);
    bool CloseAllViews();

    bool SetActiveView(ViewWidget* view);
    bool SetActiveViewByTitle(const QString& title);
    ViewWidget* GetActiveView() const;

    QMenu* GetMenu() const;
    // Later views get their entries in `menu`; the old menu is not deleted.
    void SetMenu(QMenu* menu);

signals:
    void ViewCreated(ViewWidget* newView);
    void CurrentViewChanged(ViewWidget* view);
    void ViewClosed(ViewWidget* view);
    void ActiveViewChanged(ViewWidget* newView, ViewWidget* oldView);

private:
    std::unique_ptr<ViewManagerWidgetImpl> m_Impl;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
