#pragma once

#include <QMap>
#include <QObject>
#include <QString>

class QGroupBox;

namespace dorvan {
namespace kel {
namespace windara {

// One command's binding.
struct KeyBinding
{
    bool Ctrl = false;
    bool Alt = false;
    bool Shift = false;
    // One lower-case letter or digit as typed, or empty.
    QString Key;
};

class KeyBindingsGroupBoxImpl : public QObject
{
    Q_OBJECT

public:
    // Reads the bindings of every command, those the application does not show included.
    explicit KeyBindingsGroupBoxImpl(QGroupBox* owner);

    QGroupBox* m_Owner;
    // By command name.
    QMap<QString, KeyBinding> m_Bindings;

public slots:
    // The sender's object name is the command's.
    void OnCtrlClicked(bool checked);
    void OnAltClicked(bool checked);
    void OnShiftClicked(bool checked);
    void OnKeyChanged(QString text);

private:
    KeyBinding* SendersBinding();
};

} // namespace windara
} // namespace kel
} // namespace dorvan
