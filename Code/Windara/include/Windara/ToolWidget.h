#pragma once

#include <Windara/WindaraExport.h>

#include <QDockWidget>
#include <QIcon>
#include <QString>

#include <memory>

namespace dorvan {
namespace kel {
namespace windara {

class ToolWidgetImpl;

// A dockable tool panel that controllers hand to MainWindow::AddToolWidget. Its title
// and icon are what the Tools menu shows; the dock's window title is fixed at construction.
class WINDARA_EXPORT ToolWidget : public QDockWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Title READ GetTitle WRITE SetTitle)
    Q_PROPERTY(QIcon ToolIcon READ GetIcon WRITE SetIcon)
    Q_PROPERTY(QWidget* Widget READ GetWidget WRITE SetWidget)

public:
    ToolWidget(const QString& title, const QIcon& icon, QWidget* parent = nullptr,
               Qt::WindowFlags flags = Qt::WindowFlags());
    ToolWidget(const QString& title, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~ToolWidget() override;

    QString GetTitle() const;
    // Changes neither the window title nor the object name.
    void SetTitle(const QString& title);
    QIcon GetIcon() const;
    void SetIcon(const QIcon& icon);
    QWidget* GetWidget() const;
    void SetWidget(QWidget* widget);

private:
    std::unique_ptr<ToolWidgetImpl> m_Impl;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
