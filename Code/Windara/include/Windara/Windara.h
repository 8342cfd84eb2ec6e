#pragma once

#include <Windara/WindaraExport.h>

#include <System/ModuleIF.h>

#include <memory>

class QUndoGroup;

namespace dorvan {
namespace kel {
namespace windara {

class MainWindow;
class WindaraImpl;

// The window-shell module: the one place where every module finds the main window (set
// by the module that creates it) and the undo group the system modes share. Started with
// "-wlog", it opens a log window that shows every log message.
class WINDARA_EXPORT Windara : public system::ModuleIF
{
    Q_OBJECT

public:
    // The module object, set when the library's declarator creates it; null before.
    static Windara* s_Instance;

    explicit Windara(const system::ModuleInfo& info);
    ~Windara() override;

    // Null once the window has been destroyed, whoever destroyed it.
    MainWindow* GetMainWindow() const;
    // Stores the window (null allowed) and makes it the application's active window.
    void SetMainWindow(MainWindow* window);
    // Created on the first call that finds a main window, as that window's child; the
    // same group afterwards, for as long as that window exists. Null while no group exists
    // and no window is set.
    QUndoGroup* GetUndoGroup() const;

    // Called by the preferences dialog once it has saved the settings.
    void EmitPreferencesChanged();

signals:
    void PreferencesChanged();

protected:
    // Each forgets the main window (which stays alive) and returns true.
    bool OnStart() override;
    bool OnStop() override;
    bool OnReset() override;

private:
    void ForgetMainWindow();

    std::unique_ptr<WindaraImpl> m_Impl;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
