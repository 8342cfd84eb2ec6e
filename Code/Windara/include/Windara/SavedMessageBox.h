#pragma once

#include <Windara/WindaraExport.h>

#include <QMessageBox>
#include <QString>

#include <memory>

namespace dorvan {
namespace kel {
namespace windara {

class SavedMessageBoxImpl;

// A message box with a "Do not ask again." check box. A ticked box stores the answer
// under the setting name (1 Save or Yes, 2 Discard, 0 anything else); later exec() calls
// return the stored answer without showing the box for the questions that can read it
// back: the object deletion and grouping confirmations and names ending in "SaveOnClose".
class WINDARA_EXPORT SavedMessageBox : public QMessageBox
{
    Q_OBJECT

public:
    SavedMessageBox(const QString& title, const QString& text, const QString& settingName, QMessageBox::Icon icon,
                    QMessageBox::StandardButtons buttons, QWidget* parent = nullptr,
                    Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    explicit SavedMessageBox(QWidget* parent = nullptr);
    ~SavedMessageBox() override;

    QString GetRememberText() const;
    void SetRememberText(const QString& text);
    QString GetSettingName() const;
    void SetSettingName(const QString& name);
    bool GetForceDisplay() const;
    // Shows the box even when an answer is remembered.
    void SetForceDisplay(bool force);

public slots:
    // The chosen standard button, or the remembered one.
    int exec() override;

private:
    std::unique_ptr<SavedMessageBoxImpl> m_Impl;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
