#pragma once

#include <Windara/WindaraExport.h>

#include <QDialog>

#include <memory>

namespace dorvan {
namespace kel {
namespace windara {

class PropertiesDialogImpl;

// The framework's preferences: one tab per page (general, view, design, import and export,
// keyboard shortcuts, an outside tool), each setting edited in a labelled row. Every editor
// shows the stored value, or the setting's default; OK checks the number fields (one that
// refuses its text stops it with a box saying which and why) and the key bindings, writes every
// setting shown and announces the change through Windara's PreferencesChanged; Cancel writes
// nothing.
//
// `options` adds parts of the pages: 0x01 the "ErgoTools" page, 0x02 the "Line" group and 0x04
// the "Angle" group of the "Design" page, 0x08 the reach volume colour and 0x10 the two vision
// cone colours of "Human Modeling", 0x20 the object deletion choice. The "Import/Export" page
// is shown when the system configuration declares a configuration "ImportExport".
class WINDARA_EXPORT PropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PropertiesDialog(int options = 0, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~PropertiesDialog() override;

public slots:
    void accept() override;

private:
    std::unique_ptr<PropertiesDialogImpl> m_Impl;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
