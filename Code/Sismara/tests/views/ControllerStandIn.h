#pragma once

// Stands in for the vibration mode's controllers in the view tests: a shown main window whose
// view manager holds the open views, and the refresh protocol the controllers keep with them: the
// view that becomes current is asked to update; after a recording is loaded every open view gets it.
#include <Sismara/views/BaseView.h>
#include <Windara/MainWindow.h>
#include <Windara/ViewManagerWidget.h>

#include <Eventually.h>

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTest>

#include <functional>

namespace viewstest {

class ControllerStandIn
{
public:
    ControllerStandIn()
        : m_Manager(*m_Window.GetViewManagerWidget())
    {
        m_Window.resize(1600, 900);
        m_Window.show();
        if (!QTest::qWaitForWindowExposed(&m_Window))
            qWarning("ControllerStandIn: the main window was not shown");
        QObject::connect(&m_Manager, &dorvan::kel::windara::ViewManagerWidget::CurrentViewChanged, &m_Manager,
                         [](dorvan::kel::windara::ViewWidget* view) {
                             if (auto* data = qobject_cast<dorvan::quor::sismara::BaseView*>(view))
                                 data->UpdateInterface();
                         });
    }

    ~ControllerStandIn()
    {
        for (const auto& view : qAsConst(m_Views))
            if (view)
                view->SetClosing();
        m_Manager.CloseAllViews();
    }

    // Adds a view as a tab (it becomes current) and joins it to the refresh protocol.
    template <class View>
    View* Open(View* view)
    {
        m_Views.append(view);
        m_Manager.AddViewWidget(view);
        QCoreApplication::processEvents();
        return view;
    }

    // A loaded recording reaches every open view, in the order they were opened.
    void NewFileOpened(const dorvan::quor::sismara::FileAnalysisDataSPtr& file)
    {
        for (const auto& view : qAsConst(m_Views))
            if (view)
                view->OnNewFileOpened(file);
        QCoreApplication::processEvents();
    }

    void Show(dorvan::kel::windara::ViewWidget* view)
    {
        m_Manager.SetActiveView(view);
        QCoreApplication::processEvents();
    }

    dorvan::kel::windara::ViewManagerWidget& Manager() { return m_Manager; }

private:
    dorvan::kel::windara::MainWindow m_Window;
    dorvan::kel::windara::ViewManagerWidget& m_Manager;
    QList<QPointer<dorvan::quor::sismara::BaseView>> m_Views;
};

// What a wait on a view saw of it when the wait ran out.
inline QString StateOf(const dorvan::quor::sismara::BaseView* view)
{
    const QString computing = view->IsComputing() ? QStringLiteral("computing") : QStringLiteral("not computing");
    return computing + (view->IsCurrent() ? QStringLiteral(", current") : QStringLiteral(", not current"));
}

} // namespace viewstest
