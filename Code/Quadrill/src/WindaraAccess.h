#pragma once

#include <Windara/MainWindow.h>
#include <Windara/RibbonBarWidget.h>
#include <Windara/Windara.h>

namespace dorvan {
namespace kel {
namespace windara {

// The main window that Windara holds; null when the module or its window is missing.
inline MainWindow* CurrentMainWindow()
{
    return Windara::s_Instance != nullptr ? Windara::s_Instance->GetMainWindow() : nullptr;
}

// The ribbon bar the main window shows now; null when there is none.
inline RibbonBarWidget* CurrentRibbonBar()
{
    MainWindow* window = CurrentMainWindow();
    return window != nullptr ? window->GetRibbonBarWidget() : nullptr;
}

} // namespace windara
} // namespace kel
} // namespace dorvan
