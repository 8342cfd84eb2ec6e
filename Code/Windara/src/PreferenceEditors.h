#pragma once

#include <Utils/QtBoolPropertyManager.h>
#include <Utils/QtCheckBoxFactory.h>
#include <Utils/QtColorEditorFactory.h>
#include <Utils/QtColorPropertyManager.h>
#include <Utils/QtDoublePropertyManager.h>
#include <Utils/QtDoubleSpinBoxFactory.h>
#include <Utils/QtEnumEditorFactory.h>
#include <Utils/QtEnumPropertyManager.h>
#include <Utils/QtIntPropertyManager.h>
#include <Utils/QtSpinBoxFactory.h>

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace dorvan {
namespace kel {
namespace windara {

// The property managers and editor factories behind a set of preference rows, and the makers
// of the rows' editors. Each maker adds a property named after the settings key, stores it in
// `slot`, shows the stored value (the default when none is stored; a value that does not
// convert reads as false, 0, 0.0 or an invalid colour) and returns a new editor without a
// parent for a form row. Nothing is written here.
class PreferenceEditors
{
public:
    PreferenceEditors();
    ~PreferenceEditors();

    PreferenceEditors(const PreferenceEditors&) = delete;
    PreferenceEditors& operator=(const PreferenceEditors&) = delete;

    QWidget* CreateBoolEditor(const QString& key, utils::QtProperty*& slot, bool fallback);
    QWidget* CreateColorEditor(const QString& key, utils::QtProperty*& slot, const QColor& fallback);
    // An index outside the choices leaves the first one chosen.
    QWidget* CreateEnumEditor(const QString& key, const QStringList& choices, utils::QtProperty*& slot, int fallback);
    // Values outside the range are shown clamped; `decimals` -1 keeps the manager's 2.
    QWidget* CreateDoubleEditor(const QString& key, utils::QtProperty*& slot, double fallback, double minimum,
                                double maximum, int decimals = -1);
    QWidget* CreateIntEditor(const QString& key, utils::QtProperty*& slot, int fallback, int minimum, int maximum);

    QPointer<utils::QtColorPropertyManager> m_Colours;
    QPointer<utils::QtColorEditorFactory> m_ColourFactory;
    QPointer<utils::QtIntPropertyManager> m_Ints;
    QPointer<utils::QtSpinBoxFactory> m_IntFactory;
    QPointer<utils::QtDoublePropertyManager> m_Doubles;
    QPointer<utils::QtDoubleSpinBoxFactory> m_DoubleFactory;
    QPointer<utils::QtEnumPropertyManager> m_Enums;
    QPointer<utils::QtEnumEditorFactory> m_EnumFactory;
    QPointer<utils::QtBoolPropertyManager> m_Bools;
    QPointer<utils::QtCheckBoxFactory> m_BoolFactory;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
