/*
 * Asks a question in a message box whose check box can store the answer in QSettings, so that the
 * same question need not be asked again. exec() first looks for a stored answer through
 * RememberedAnswer() and opens the dialog when there is none or when display is forced; with the
 * box ticked, the new answer is written back through CodeOf(). The setting's name decides how a
 * stored code is read, so a name of no known kind is stored but still asked every time.
 */
#include <Windara/SavedMessageBox.h>

#include <QCheckBox>
#include <QSettings>

namespace dorvan {
namespace kel {
namespace windara {

namespace {

const QString CONFIRM_OBJECT_DELETION = QStringLiteral("Properties/General/ObjectManagement/ConfirmObjectDeletion");
const QString CONFIRM_OBJECT_GROUPING = QStringLiteral("Properties/General/ObjectManagement/ConfirmObjectGrouping");
const QString SAVE_ON_CLOSE_SUFFIX = QStringLiteral("SaveOnClose");

// Codes of remembered answers as they are stored in the settings.
const int CODE_OTHER = 0;
const int CODE_YES_OR_SAVE = 1;
const int CODE_DISCARD = 2;

// Save and Yes share code 1, so the code alone cannot tell them apart; the setting's name does
// that on reading. No or Cancel becomes 0, the same as nothing stored, so the question comes back.
int CodeOf(int answer)
{
    if (answer == QMessageBox::Save || answer == QMessageBox::Yes)
        return CODE_YES_OR_SAVE;
    if (answer == QMessageBox::Discard)
        return CODE_DISCARD;
    return CODE_OTHER;
}

// The remembered answer, or NoButton when there is none that this question can read back.
int RememberedAnswer(const QString& settingName)
{
    // A key that is absent, or whose value is no number, reads as 0 and therefore as no answer.
    const int code = QSettings().value(settingName, CODE_OTHER).toInt();
    if (settingName == CONFIRM_OBJECT_DELETION || settingName == CONFIRM_OBJECT_GROUPING)
        return code == CODE_YES_OR_SAVE ? QMessageBox::Yes : QMessageBox::NoButton;
    // The suffix is enough here, so any name ending in "SaveOnClose" can remember both Save and
    // Discard.
    if (settingName.endsWith(SAVE_ON_CLOSE_SUFFIX, Qt::CaseSensitive)) {
        if (code == CODE_YES_OR_SAVE)
            return QMessageBox::Save;
        if (code == CODE_DISCARD)
            return QMessageBox::Discard;
    }
    return QMessageBox::NoButton;
}

} // namespace

class SavedMessageBoxImpl
{
public:
    QCheckBox* m_CheckBox = nullptr;
    QString m_SettingName;
    bool m_ForceDisplay = false;
    SavedMessageBox* m_Box = nullptr;
};

SavedMessageBox::SavedMessageBox(const QString& title, const QString& text, const QString& settingName,
                                 QMessageBox::Icon icon, QMessageBox::StandardButtons buttons, QWidget* parent,
                                 Qt::WindowFlags flags)
    : QMessageBox(icon, title, text, buttons, parent, flags)
    , m_Impl(new SavedMessageBoxImpl)
{
    m_Impl->m_Box = this;
    m_Impl->m_SettingName = settingName;
    m_Impl->m_CheckBox = new QCheckBox(tr("Do not ask again."), this);
    setCheckBox(m_Impl->m_CheckBox);
}

// The setting name stays empty until SetSettingName() is called; until then exec() neither reads
// nor stores an answer.
SavedMessageBox::SavedMessageBox(QWidget* parent)
    : QMessageBox(parent)
    , m_Impl(new SavedMessageBoxImpl)
{
    m_Impl->m_Box = this;
    m_Impl->m_CheckBox = new QCheckBox(tr("Do not ask again."), this);
    setCheckBox(m_Impl->m_CheckBox);
}

SavedMessageBox::~SavedMessageBox() = default;

QString SavedMessageBox::GetRememberText() const { return m_Impl->m_CheckBox->text(); }
void SavedMessageBox::SetRememberText(const QString& text) { m_Impl->m_CheckBox->setText(text); }
QString SavedMessageBox::GetSettingName() const { return m_Impl->m_SettingName; }
void SavedMessageBox::SetSettingName(const QString& name) { m_Impl->m_SettingName = name; }
bool SavedMessageBox::GetForceDisplay() const { return m_Impl->m_ForceDisplay; }
void SavedMessageBox::SetForceDisplay(bool force) { m_Impl->m_ForceDisplay = force; }

int SavedMessageBox::exec()
{
    if (m_Impl->m_SettingName.isEmpty())
        return QDialog::exec();

    const int remembered = RememberedAnswer(m_Impl->m_SettingName);
    // Returning here skips the dialog entirely, so none of its signals are emitted.
    if (remembered != QMessageBox::NoButton && !m_Impl->m_ForceDisplay)
        return remembered;

    const int answer = QDialog::exec();
    // This also runs for a forced display: a ticked No overwrites a stored 1 with 0, and the
    // question is asked again from then on.
    if (m_Impl->m_CheckBox->isChecked())
        QSettings().setValue(m_Impl->m_SettingName, CodeOf(answer));
    return answer;
}

} // namespace windara
} // namespace kel
} // namespace dorvan
