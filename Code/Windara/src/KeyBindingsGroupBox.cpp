/*
 * Shows the keyboard shortcut of each command as three modifier boxes and a key field, and keeps
 * the edits in memory until they are saved. The impl's constructor reads the stored texts and
 * parses them into m_Bindings, keyed by command name. CreateLayout builds one row per shown
 * command and gives its input widgets that name as object name; the impl's slots use it to find
 * the binding to change. IsValid and Save both turn the bindings back into text, the first to
 * compare them and the second to write them.
 */
#include "KeyBindingsGroupBoxImpl.h"
#include "PreferenceSettings.h"

#include <Windara/KeyBindingsGroupBox.h>

#include <Utils/DorvanException.h>
#include <Utils/FrameworkConstants.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QRegExpValidator>
#include <QStringList>

namespace dorvan {
namespace kel {
namespace windara {

using namespace utils;

namespace {

// The application whose extra operations have bindings of their own.
const char* const FULL_APPLICATION = "Pelmoryx";
// The number of leading rows in Commands() that are shown in every application. A new common
// command must be inserted before the last four rows and this count raised by one; otherwise the
// wrong rows are hidden.
const int SHOWN_EVERYWHERE = 14;

// One row of the command table. The name is the label, the key of the maps and the object name of
// the row's widgets, so two commands with the same name would share one binding.
struct Command
{
    QString name;
    QString key;
    QString binding;
    QString icon;
};

// Every command, in display order; the last four are shown only in the full application.
const QList<Command>& Commands()
{
    static const QList<Command> commands{
        {LABEL_KEYBINDING_NEWPROJECT, KEY_KEYBINDINGS_NEWPROJECT, DEFAULT_KEYBINDING_NEWPROJECT,
         QStringLiteral(":/Actions/NewProject.png")},
        {LABEL_KEYBINDING_OPENPROJECT, KEY_KEYBINDINGS_OPENPROJECT, DEFAULT_KEYBINDING_OPENPROJECT,
         QStringLiteral(":/Actions/OpenProject.png")},
        {LABEL_KEYBINDING_CLOSEPROJECT, KEY_KEYBINDINGS_CLOSEPROJECT, DEFAULT_KEYBINDING_CLOSEPROJECT,
         QStringLiteral(":/Actions/CloseProject.png")},
        {LABEL_KEYBINDING_SAVEPROJECT, KEY_KEYBINDINGS_SAVEPROJECT, DEFAULT_KEYBINDING_SAVEPROJECT,
         QStringLiteral(":/Actions/SaveProject.png")},
        {LABEL_KEYBINDING_SAVEPROJECTAS, KEY_KEYBINDINGS_SAVEPROJECTAS, DEFAULT_KEYBINDING_SAVEPROJECTAS,
         QStringLiteral(":/Actions/SaveAsProject.png")},
        {LABEL_KEYBINDING_UNDOACTION, KEY_KEYBINDINGS_UNDOACTION, DEFAULT_KEYBINDING_UNDOACTION,
         QStringLiteral(":/Actions/Undo.png")},
        {LABEL_KEYBINDING_REDOACTION, KEY_KEYBINDINGS_REDOACTION, DEFAULT_KEYBINDING_REDOACTION,
         QStringLiteral(":/Actions/Redo.png")},
        {LABEL_KEYBINDING_SELECTMANIPULATOR, KEY_KEYBINDINGS_SELECTMANIPULATOR, DEFAULT_KEYBINDING_SELECTMANIPULATOR,
         QStringLiteral(":/Actions/Manipulations-Select.png")},
        {LABEL_KEYBINDING_IKFKOPERATION, KEY_KEYBINDINGS_IKFKOPERATION, DEFAULT_KEYBINDING_IKFKOPERATION,
         QStringLiteral(":/Actions/Operations-IK.png")},
        {LABEL_KEYBINDING_REACHPOINTOPERATION, KEY_KEYBINDINGS_REACHPOINTOPERATION,
         DEFAULT_KEYBINDING_REACHPOINTOPERATION, QStringLiteral(":/Actions/Operations-Reach.png")},
        {LABEL_KEYBINDING_CREATEFORCE, KEY_KEYBINDINGS_CREATEFORCE, DEFAULT_KEYBINDING_CREATEFORCE,
         QStringLiteral(":/Actions/force.png")},
        {LABEL_KEYBINDING_AIMATMOVEOPERATION, KEY_KEYBINDINGS_AIMATMOVEOPERATION, DEFAULT_KEYBINDING_AIMATMOVEOPERATION,
         QStringLiteral(":/Actions/Operations-Aim.png")},
        {LABEL_KEYBINDING_SEEPOINTOPERATION, KEY_KEYBINDINGS_SEEPOINTOPERATION, DEFAULT_KEYBINDING_SEEPOINTOPERATION,
         QStringLiteral(":/Actions/SeePoint.png")},
        {LABEL_KEYBINDING_ORTHOVIEW, KEY_KEYBINDINGS_ORTHOVIEW, DEFAULT_KEYBINDING_ORTHOVIEW,
         QStringLiteral(":/Actions/OrthoView.png")},
        {LABEL_KEYBINDING_MOVEOPERATION, KEY_KEYBINDINGS_MOVEOPERATION, DEFAULT_KEYBINDING_MOVEOPERATION,
         QStringLiteral(":/Actions/Operations-Move.png")},
        {LABEL_KEYBINDING_MOVETOOPERATION, KEY_KEYBINDINGS_MOVETOOPERATION, DEFAULT_KEYBINDING_MOVETOOPERATION,
         QStringLiteral(":/Actions/Operations-MoveTo.png")},
        {LABEL_KEYBINDING_IKTOOPERATION, KEY_KEYBINDINGS_IKTOOPERATION, DEFAULT_KEYBINDING_IKTOOPERATION,
         QStringLiteral(":/Actions/Operations-IKTo.png")},
        {LABEL_KEYBINDING_ATTACHOPERATION, KEY_KEYBINDINGS_ATTACHOPERATION, DEFAULT_KEYBINDING_ATTACHOPERATION,
         QStringLiteral(":/Actions/Operations-Attach.png")},
    };
    return commands;
}

// The name is read at each call, so the application name must be set before the box builds its
// rows, and must not change between building and saving.
bool IsFullApplication() { return QCoreApplication::applicationName() == QLatin1String(FULL_APPLICATION); }

int ShownCommandCount() { return IsFullApplication() ? Commands().size() : SHOWN_EVERYWHERE; }

// ---- Text form -------------------------------------------------------------------------

KeyBinding ParseKeyBinding(const QString& text)
{
    // "ctrl+shift+s" gives the parts ctrl, shift and s: two modifiers are set and the last part is
    // the key. Empty parts are kept so that "ctrl+" yields an empty key rather than "ctrl", and so
    // that last() has an element even for an empty text. The modifier names are matched in lower
    // case only.
    const QStringList parts = text.split(QLatin1Char('+'), Qt::KeepEmptyParts);
    KeyBinding binding;
    binding.Ctrl = parts.contains(QStringLiteral("ctrl"));
    binding.Alt = parts.contains(QStringLiteral("alt"));
    binding.Shift = parts.contains(QStringLiteral("shift"));
    binding.Key = parts.last();
    return binding;
}

// The modifiers come out in a fixed order whatever their order in the stored text, so equal
// bindings give equal texts. IsValid needs this to find duplicates: "shift+ctrl+a" and
// "ctrl+shift+a" both become "ctrl+shift+a".
QString KeyBindingToString(const KeyBinding& binding)
{
    QString text;
    if (binding.Ctrl)
        text += QStringLiteral("ctrl+");
    if (binding.Alt)
        text += QStringLiteral("alt+");
    if (binding.Shift)
        text += QStringLiteral("shift+");
    return text + binding.Key;
}

QStringList GetKeyBindingCommands()
{
    QStringList names;
    for (int i = 0; i < ShownCommandCount(); ++i)
        names << Commands().at(i).name;
    return names;
}

QMap<QString, QString> GetKeyBindingIcons()
{
    // The table is filled once, on the first call, and covers the hidden commands too; lookups go
    // by name, so the extra entries do no harm.
    static const QMap<QString, QString> icons = [] {
        QMap<QString, QString> table;
        for (const Command& command : Commands())
            table.insert(command.name, command.icon);
        return table;
    }();
    return icons;
}

QMap<QString, QString> ReadKeyBindingSettings()
{
    QMap<QString, QString> texts;
    // Reads all the commands, not only the shown ones. The bindings of hidden commands are
    // therefore in m_Bindings as well and take part in the duplicate check.
    for (const Command& command : Commands())
        texts.insert(command.name, ReadPreference(command.key, command.binding));
    return texts;
}

QMap<QString, QString> GetKeyBindingSettingKeys()
{
    QMap<QString, QString> keys;
    for (int i = 0; i < ShownCommandCount(); ++i)
        keys.insert(Commands().at(i).name, Commands().at(i).key);
    return keys;
}

// A command that is not shown has no entry in the key map, so its lookup gives an empty key. That
// counts as success and leaves its preference untouched.
bool SaveKeyBindingSetting(const QString& name, const QString& text)
{
    const QString key = GetKeyBindingSettingKeys().value(name);
    return key.isEmpty() || WritePreference(key, text);
}

} // namespace

// ---- Impl ------------------------------------------------------------------------------

KeyBindingsGroupBoxImpl::KeyBindingsGroupBoxImpl(QGroupBox* owner)
    : m_Owner(owner)
{
    const QMap<QString, QString> texts = ReadKeyBindingSettings();
    for (auto it = texts.begin(); it != texts.end(); ++it)
        m_Bindings.insert(it.key(), ParseKeyBinding(it.value()));
}

// Finds the binding of the widget whose signal is being handled, by its object name. It works only
// while a slot runs because of a signal; called directly, sender() is null and so is the result.
// The pointer leads into m_Bindings, so it must be used at once and not kept across changes to the
// map.
KeyBinding* KeyBindingsGroupBoxImpl::SendersBinding()
{
    const QObject* source = sender();
    if (source == nullptr)
        return nullptr;
    const auto it = m_Bindings.find(source->objectName());
    return it == m_Bindings.end() ? nullptr : &it.value();
}

void KeyBindingsGroupBoxImpl::OnCtrlClicked(bool checked)
{
    if (KeyBinding* binding = SendersBinding())
        binding->Ctrl = checked;
}

void KeyBindingsGroupBoxImpl::OnAltClicked(bool checked)
{
    if (KeyBinding* binding = SendersBinding())
        binding->Alt = checked;
}

void KeyBindingsGroupBoxImpl::OnShiftClicked(bool checked)
{
    if (KeyBinding* binding = SendersBinding())
        binding->Shift = checked;
}

void KeyBindingsGroupBoxImpl::OnKeyChanged(QString text)
{
    if (KeyBinding* binding = SendersBinding())
        binding->Key = text;
}

// ---- Box -------------------------------------------------------------------------------

KeyBindingsGroupBox::KeyBindingsGroupBox(QWidget* parent)
    : QGroupBox(parent)
    , m_Impl(new KeyBindingsGroupBoxImpl(this))
{
    setTitle(tr("Keyboard Shortcuts"));
}

KeyBindingsGroupBox::~KeyBindingsGroupBox() = default;

// The constructor does not call this, so the owner of the box has to, and only once, since the
// layout is installed on the box itself. Row 0 holds the column titles; the commands start at row
// 1.
void KeyBindingsGroupBox::CreateLayout()
{
    auto* layout = new QGridLayout(this);
    layout->setAlignment(Qt::AlignTop);
    layout->addWidget(new QLabel(tr("ctrl")), 0, 2);
    layout->addWidget(new QLabel(tr("alt")), 0, 3);
    layout->addWidget(new QLabel(tr("shift")), 0, 4);
    layout->addWidget(new QLabel(tr("key")), 0, 5);

    const QMap<QString, QString> icons = GetKeyBindingIcons();
    int row = 1;
    for (const QString& name : GetKeyBindingCommands()) {
        const KeyBinding binding = m_Impl->m_Bindings.value(name);

        auto* icon = new QLabel;
        icon->setPixmap(QPixmap(icons.value(name)));
        layout->addWidget(icon, row, 0);
        layout->addWidget(new QLabel(tr(qPrintable(name))), row, 1);

        // Builds one modifier box of the current row. The object name must be set, or
        // SendersBinding finds no entry and clicks are lost. The slot is tied to clicked, which
        // setChecked does not send, so filling in the stored state changes no binding.
        const auto modifier = [&](bool checked, void (KeyBindingsGroupBoxImpl::*slot)(bool), const char* failure,
                                  int column) {
            auto* box = new QCheckBox;
            box->setObjectName(name);
            box->setChecked(checked);
            if (!connect(box, &QCheckBox::clicked, m_Impl.get(), slot))
                throw DorvanException<std::logic_error>(failure);
            layout->addWidget(box, row, column);
        };
        modifier(binding.Ctrl, &KeyBindingsGroupBoxImpl::OnCtrlClicked, "Failed to monitor ctrl clicked signal.", 2);
        modifier(binding.Alt, &KeyBindingsGroupBoxImpl::OnAltClicked, "Failed to monitor alt clicked signal.", 3);
        modifier(binding.Shift, &KeyBindingsGroupBoxImpl::OnShiftClicked, "Failed to monitor shift clicked signal.", 4);

        auto* key = new QLineEdit;
        key->setMaximumWidth(15);
        key->setObjectName(name);
        // Typing is limited to one lower-case letter or digit, which matches what ParseKeyBinding
        // takes as the last part. The field can still be emptied, which is why IsValid looks for
        // missing keys. The validator belongs to the field and goes with it.
        key->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[a-z0-9]"), Qt::CaseSensitive, QRegExp::RegExp), key));
        // Set before the connection below, so that showing the stored key does not call
        // OnKeyChanged.
        key->setText(binding.Key);
        if (!connect(key, &QLineEdit::textChanged, m_Impl.get(), &KeyBindingsGroupBoxImpl::OnKeyChanged))
            throw DorvanException<std::logic_error>("Failed to monitor command changed signal.");
        layout->addWidget(key, row, 5);
        ++row;
    }
}

// Writes the bindings without checking them; a caller that wants them unique has to ask IsValid
// first. The write stands left of the &&, so a failure does not keep the remaining bindings from
// being tried, and the result is false if one of them failed.
bool KeyBindingsGroupBox::Save()
{
    bool saved = true;
    for (auto it = m_Impl->m_Bindings.cbegin(); it != m_Impl->m_Bindings.cend(); ++it)
        saved = SaveKeyBindingSetting(it.key(), KeyBindingToString(it.value())) && saved;
    return saved;
}

// Walks the bindings in order of command name and gathers at most one message of each kind,
// whichever comes first, then shows them together in one modal warning. It returns true, without a
// dialog, when neither kind was found.
bool KeyBindingsGroupBox::IsValid()
{
    QString message;
    QStringList accepted;
    bool duplicateFound = false;
    bool noKeyFound = false;
    const QString duplicateText =
        tr("- A key sequence is set to more than one command. Each command must have its unique key sequence.");
    const QString noKeyText = tr("- A key sequence has no assigned key.");
    for (const KeyBinding& binding : m_Impl->m_Bindings) {
        const QString text = KeyBindingToString(binding);
        // With "ctrl+s" on two commands, the first is put in the accepted list and the second is
        // found there. The flag keeps further duplicates from repeating the message.
        if (!duplicateFound && accepted.contains(text)) {
            if (message.contains(noKeyText))
                message += QStringLiteral("\n\n");
            message += duplicateText;
            duplicateFound = true;
            continue;
        }
        // KeyBindingToString puts a plus after each modifier, so "ctrl+alt+" with nothing behind
        // it means that the key is absent.
        if (!noKeyFound && text.endsWith(QLatin1Char('+'))) {
            if (message.contains(duplicateText))
                message += QStringLiteral("\n\n");
            message += noKeyText;
            noKeyFound = true;
            continue;
        }
        accepted << text;
    }
    if (!duplicateFound && !noKeyFound)
        return true;
    QMessageBox::warning(this, tr("Key Bindings Validation"), message, QMessageBox::Ok);
    return false;
}

} // namespace windara
} // namespace kel
} // namespace dorvan
