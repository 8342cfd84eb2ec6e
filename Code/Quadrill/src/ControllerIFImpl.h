#pragma once

#include <Quadrill/SystemModeIF.h>
#include <Windara/ToolWidget.h>

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QToolBar>
#include <QWidget>

#include <memory>

namespace dorvan {
namespace kel {
namespace windara {

class SystemModeIF;

// What a controller has recorded. Widgets are held through guarded pointers: one deleted
// elsewhere reads as null and never compares equal to a live one. The lists only grow at
// their ends (pages excepted, which can be removed); an index is a position in its list.
class ControllerIFImpl : public QObject
{
    Q_OBJECT

public:
    struct RibbonPageInfo
    {
        // The page's key; the title is what its tab shows.
        QString name;
        QString title;
        QIcon icon;
        int priority;
    };

    struct RibbonGroupInfo
    {
        QString page;
        QString name;
        QPointer<QWidget> widget;
        int priority;
    };

    struct ToolWidgetInfo
    {
        // Where the tool widget is docked at the next activation.
        Qt::DockWidgetArea area;
        QPointer<ToolWidget> widget;
        Qt::Orientation orientation;
        bool stacked;
    };

    struct ToolBarInfo
    {
        QPointer<QToolBar> toolBar;
    };

    explicit ControllerIFImpl(const QString& name)
        : QObject(nullptr)
        , m_Name(name)
    {
    }

    QList<std::shared_ptr<RibbonGroupInfo>> m_Groups;
    QList<std::shared_ptr<RibbonPageInfo>> m_Pages;
    QList<std::shared_ptr<ToolWidgetInfo>> m_ToolWidgets;
    QList<std::shared_ptr<ToolBarInfo>> m_ToolBars;
    QString m_Name;
    // Guarded: a mode deleted while the controller is active in it is not reached afterwards.
    QPointer<SystemModeIF> m_ActiveMode;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
