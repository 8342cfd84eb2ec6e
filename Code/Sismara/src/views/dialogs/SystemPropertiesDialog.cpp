#include <Sismara/views/SystemPropertiesDialog.h>

#include "views/dialogs/RawDataViewSystemPropertiesDialogTab.h"
#include "views/dialogs/SystemPropertiesDialogTabs.h"

#include <Utils/TypedNumberBox.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QDir>
#include <QMessageBox>
#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QVector>

namespace dorvan {
namespace quor {
namespace sismara {

class SystemPropertiesDialogImpl
{
public:
    QTabWidget* tabWidget = nullptr;
    // In tab order; the tabs belong to the tab widget.
    QVector<SystemPropertiesDialogTab*> tabs;
};

SystemPropertiesDialog::SystemPropertiesDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , d(new SystemPropertiesDialogImpl)
{
    auto* layout = new QVBoxLayout;
    d->tabWidget = new QTabWidget;
    layout->addWidget(d->tabWidget);

    const auto add = [this](SystemPropertiesDialogTab* tab, const QString& title) {
        d->tabs.append(tab);
        d->tabWidget->addTab(tab, title);
    };
    // "ACGIGH" is the tab title users know.
    add(new RawDataViewSystemPropertiesDialogTab(this), tr("Raw Data View"));
    add(new FFTDataViewSystemPropertiesDialogTab(this), tr("FFT Data View"));
    add(new PSDDataViewSystemPropertiesDialogTab(this), tr("PSD Data View"));
    add(new ISO263111997ViewSystemPropertiesDialogTab(this), tr("ISO 2631 1 1997 View"));
    add(new ISO263152004ViewSystemPropertiesDialogTab(this), tr("ISO 2631 5 2004 View"));
    add(new BS6841ViewSystemPropertiesDialogTab(this), tr("BS 6841 View"));
    add(new WBACGIHViewSystemPropertiesDialogTab(this), tr("Whole Body ACGIGH 2001 View"));
    add(new HAACGIHViewSystemPropertiesDialogTab(this), tr("Hand-Arm ACGIGH 2001 View"));
    add(new ISO263152018ViewSystemPropertiesDialogTab(this), tr("ISO 2631 5 2018 View"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal);
    connect(buttons, &QDialogButtonBox::accepted, this, &SystemPropertiesDialog::OnSaveProperties);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setLayout(layout);
    setModal(true);
}

SystemPropertiesDialog::~SystemPropertiesDialog() = default;

void SystemPropertiesDialog::OnSaveProperties()
{
    // Nothing is saved while a tab holds inputs that cannot be used: the dialog stays open on
    // that tab with the user's edits. A field that refuses its text comes first: it says
    // which it is and why, and the value before it would be saved in its place.
    for (SystemPropertiesDialogTab* tab : qAsConst(d->tabs)) {
        QString problem;
        QWidget* refused = tab->RefusedField(&problem);
        if (refused == nullptr)
            continue;
        d->tabWidget->setCurrentWidget(tab);
        QMessageBox::warning(this, QStringLiteral("Properties"), problem);
        // The text refused selected, to be typed over.
        refused->setFocus();
        if (auto* box = qobject_cast<kel::utils::TypedNumberBox*>(refused))
            box->selectAll();
        else if (auto* list = qobject_cast<QComboBox*>(refused); list && list->lineEdit())
            list->lineEdit()->selectAll();
        return;
    }
    for (SystemPropertiesDialogTab* tab : qAsConst(d->tabs)) {
        const QString problem = tab->InputProblem();
        if (problem.isEmpty())
            continue;
        d->tabWidget->setCurrentWidget(tab);
        QMessageBox::warning(this, QStringLiteral("Properties"), problem);
        return;
    }
    // Each tab writes through settings objects of its own; this one, open throughout, keeps
    // what they could not write pending, so that its sync tries again and its status tells.
    QSettings settings;
    for (SystemPropertiesDialogTab* tab : qAsConst(d->tabs))
        tab->SaveProperties();
    settings.sync();
    // Settings that were not written are not in force: the dialog stays open with every edit,
    // to be tried again or cancelled.
    if (settings.status() != QSettings::NoError) {
        QMessageBox::critical(this, tr("Properties"),
                              tr("The settings could not be saved to %1. Check that the file can be written, "
                                 "then press OK again.")
                                  .arg(QDir::toNativeSeparators(settings.fileName())));
        return;
    }
    accept();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
