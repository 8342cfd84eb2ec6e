/*
 * Eight tabs of one shape: each derives from SystemPropertiesDialogTab, holds one properties
 * widgets object by value and overrides SaveProperties. They differ in the widgets class they hold
 * and in how much input checking they add. The FFT and PSD tabs override InputProblem and the PSD
 * tab also RefusedField; the other six inherit the base's answers. A tab for a further view type
 * needs its own widgets class and, where its input can be wrong, these overrides.
 */
#pragma once

// The tabs of the properties dialog that show the properties widgets of a view type; each
// builds its groups as the view does (without the view's own buttons) and saves them.
#include <Sismara/views/BS6841PropertiesWidgets.h>
#include <Sismara/views/FFTSpectrumPropertiesWidgets.h>
#include <Sismara/views/HAACGIHPropertiesWidgets.h>
#include <Sismara/views/ISO263111997PropertiesWidgets.h>
#include <Sismara/views/ISO263152004PropertiesWidgets.h>
#include <Sismara/views/ISO263152018PropertiesWidgets.h>
#include <Sismara/views/PSDSpectrumPropertiesWidgets.h>
#include <Sismara/views/SystemPropertiesDialogTab.h>
#include <Sismara/views/WBACGIHPropertiesWidgets.h>

namespace dorvan {
namespace quor {
namespace sismara {

class FFTDataViewSystemPropertiesDialogTab : public SystemPropertiesDialogTab
{
    Q_OBJECT

public:
    explicit FFTDataViewSystemPropertiesDialogTab(QWidget* dialog);
    void SaveProperties() override;
    // Const, so it can report on the input but not change m_Widgets.
    QString InputProblem() const override;

private:
    // Destroyed before the base part of the tab, and so before QObject deletes the tab's child
    // widgets.
    FFTSpectrumPropertiesWidgets m_Widgets;
};

class PSDDataViewSystemPropertiesDialogTab : public SystemPropertiesDialogTab
{
    Q_OBJECT

public:
    explicit PSDDataViewSystemPropertiesDialogTab(QWidget* dialog);
    void SaveProperties() override;
    // Only this tab overrides it. It can hand back a widget together with a text put through
    // `problem`, where InputProblem gives a text alone.
    QWidget* RefusedField(QString* problem) const override;
    QString InputProblem() const override;

private:
    PSDSpectrumPropertiesWidgets m_Widgets;
};

class ISO263111997ViewSystemPropertiesDialogTab : public SystemPropertiesDialogTab
{
    Q_OBJECT

public:
    explicit ISO263111997ViewSystemPropertiesDialogTab(QWidget* dialog);
    // The one override of this tab; its InputProblem and RefusedField are the base's.
    void SaveProperties() override;

private:
    ISO263111997PropertiesWidgets m_Widgets;
};

class ISO263152004ViewSystemPropertiesDialogTab : public SystemPropertiesDialogTab
{
    Q_OBJECT

public:
    explicit ISO263152004ViewSystemPropertiesDialogTab(QWidget* dialog);
    void SaveProperties() override;

private:
    ISO263152004PropertiesWidgets m_Widgets;
};

class BS6841ViewSystemPropertiesDialogTab : public SystemPropertiesDialogTab
{
    Q_OBJECT

public:
    explicit BS6841ViewSystemPropertiesDialogTab(QWidget* dialog);
    void SaveProperties() override;

private:
    BS6841PropertiesWidgets m_Widgets;
};

class WBACGIHViewSystemPropertiesDialogTab : public SystemPropertiesDialogTab
{
    Q_OBJECT

public:
    explicit WBACGIHViewSystemPropertiesDialogTab(QWidget* dialog);
    void SaveProperties() override;

private:
    WBACGIHPropertiesWidgets m_Widgets;
};

class HAACGIHViewSystemPropertiesDialogTab : public SystemPropertiesDialogTab
{
    Q_OBJECT

public:
    explicit HAACGIHViewSystemPropertiesDialogTab(QWidget* dialog);
    void SaveProperties() override;

private:
    HAACGIHPropertiesWidgets m_Widgets;
};

class ISO263152018ViewSystemPropertiesDialogTab : public SystemPropertiesDialogTab
{
    Q_OBJECT

public:
    explicit ISO263152018ViewSystemPropertiesDialogTab(QWidget* dialog);
    void SaveProperties() override;

private:
    ISO263152018PropertiesWidgets m_Widgets;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
