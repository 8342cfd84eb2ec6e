#pragma once

#include <Windara/WindaraExport.h>

#include <QGroupBox>

#include <memory>

namespace dorvan {
namespace kel {
namespace windara {

class KeyBindingsGroupBoxImpl;

// The keyboard shortcuts of the hosting application's commands: per command, ctrl, alt and
// shift with one lower-case letter or digit, stored as a text such as "ctrl+shift+n". The
// bindings are read when the box is made; edits stay in the box until Save.
class WINDARA_EXPORT KeyBindingsGroupBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit KeyBindingsGroupBox(QWidget* parent);
    ~KeyBindingsGroupBox() override;

    // Builds one row per command shown; called once, right after construction.
    void CreateLayout();
    // False when a binding could not be written.
    bool Save();
    // False, after telling the user in a message box, when two commands share a binding or a
    // binding has modifiers and no key.
    bool IsValid();

private:
    std::unique_ptr<KeyBindingsGroupBoxImpl> m_Impl;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
