#pragma once

// The strip along the bottom of a view that computes off the window's thread, read as the user
// reads it: its text, and which of its bar, "Cancel" and "Compute" show.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include <string>

namespace viewstest {

const std::string CALCULATING_OVER_PREVIOUS = "Calculating... The values shown are those of the previous settings.";
const std::string NOT_COMPUTED = "Not computed for the current settings.";
// Before the reason a field refuses its text, and after the reason.
const std::string NOT_COMPUTED_FOR = "Not computed for the current settings: ";
const std::string OF_PREVIOUS_SETTINGS = " The values shown are those of the previous settings.";
const std::string NOT_COMPUTED_OVER_PREVIOUS = NOT_COMPUTED + " The values shown are those of the previous settings.";
// A computation that ran out of memory, with the values of the settings before on show.
const std::string FAILED_OVER_PREVIOUS = "The calculation for the current settings failed: not enough memory. The "
                                         "values shown are those of the previous settings.";

// The darkest grey (quortest::DarkestGrey) of a widget in a picture of its view: black text and
// lines read near 0 (a selection's white on blue about 90); dimmed as the results of previous
// settings, 150 and more.
const int UNDIMMED_BELOW = 110;
const int DIMMED_FROM = 130;

struct Strip
{
    bool shown = false;
    std::string text;
    bool bar = false;
    bool cancel = false;
    bool compute = false;
};

inline QWidget* Banner(QWidget* view) { return view->findChild<QWidget*>(QStringLiteral("ComputationBanner")); }

inline Strip StripOf(QWidget* view)
{
    Strip strip;
    QWidget* banner = Banner(view);
    if (banner == nullptr || !banner->isVisibleTo(view))
        return strip;
    strip.shown = true;
    if (auto* text = banner->findChild<QLabel*>())
        strip.text = text->text().toStdString();
    if (auto* bar = banner->findChild<QProgressBar*>())
        strip.bar = bar->isVisibleTo(view);
    for (QPushButton* button : banner->findChildren<QPushButton*>()) {
        if (button->text() == QLatin1String("Cancel"))
            strip.cancel = button->isVisibleTo(view);
        if (button->text() == QLatin1String("Compute"))
            strip.compute = button->isVisibleTo(view);
    }
    return strip;
}

// The strip's button of that text; null without a strip.
inline QPushButton* StripButton(QWidget* view, const QString& text)
{
    QWidget* banner = Banner(view);
    if (banner == nullptr)
        return nullptr;
    for (QPushButton* button : banner->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

} // namespace viewstest
