#pragma once

#include <Windara/MainWindow.h>

#include <QObject>
#include <QPointer>

namespace dorvan {
namespace kel {
namespace windara {

class FramletImpl : public QObject
{
    Q_OBJECT

public:
    FramletImpl()
        : QObject(nullptr)
    {
    }

    // The window made by OnStart; null before it and once the window is gone.
    QPointer<MainWindow> m_MainWindow;

public slots:
    // Shows the main window that Windara holds, when there is one.
    void OnSystemStarted();
};

} // namespace windara
} // namespace kel
} // namespace dorvan
