#pragma once

#include <Sismara/SismaraExport.h>

#include <QWidget>

class QFormLayout;

namespace dorvan {
namespace quor {
namespace sismara {

// One tab of the properties dialog: the inputs of one view type, written to the settings by
// SaveProperties when the dialog is confirmed.
class SISMARA_EXPORT SystemPropertiesDialogTab : public QWidget
{
    Q_OBJECT

public:
    // With `withFormLayout`, the tab lays its inputs out in a form (GetFormLayout).
    SystemPropertiesDialogTab(QWidget* parent, bool withFormLayout);
    ~SystemPropertiesDialogTab() override;

    virtual void SaveProperties() = 0;
    // The first field of the tab that refuses its text, in the order the tab shows its fields,
    // with why (naming the field) in `problem`; null when none does. By default the first
    // number field that refuses its text (TypedNumberBox::FirstRefused).
    virtual QWidget* RefusedField(QString* problem) const;
    // Why the tab's inputs cannot be saved as they are, to be said to the user; empty when
    // they can.
    virtual QString InputProblem() const { return QString(); }

protected:
    // Null unless the tab asked for it.
    QFormLayout* GetFormLayout() const;

private:
    QFormLayout* m_FormLayout = nullptr;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
