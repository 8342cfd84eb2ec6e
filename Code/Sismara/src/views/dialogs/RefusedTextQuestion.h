#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QModelIndex;

namespace dorvan {
namespace kel {
namespace utils {
class TypedNumberBox;
}
} // namespace kel
namespace quor {
namespace sismara {

class NumberCellDelegate;

// A text that a cell or a field refuses, found as a stop signal (a logout, a shutdown) closes
// its window: a question of the close like the others, which the program waits for as long as
// for them, and which nobody answering withdraws. It says which cell or field refuses the text
// and why, and holds the text in a field of its own: OK offers it, mended, to the cell or field
// (a text still refused keeps the question open, saying why); Discard drops it, and the cell or
// field keeps its value from before; Cancel (Escape, the close button) keeps the window, and the
// program, open. A text still refused is an answer all the same: the stop waits for the next one
// as long as for the first.
class RefusedTextQuestion : public QDialog
{
    Q_OBJECT

public:
    enum Answer
    {
        MENDED,
        DISCARDED,
        // Also when the question was withdrawn unanswered: Application::IsStopUnattended says.
        CANCELLED
    };

    // `refusal` names the cell or field and why it refuses `text`; `kept` says what stays when
    // the text is discarded ("the cell's value from before, 0.3"). `mend` offers a text: empty
    // when the cell or field took it, else why it refuses it.
    RefusedTextQuestion(QWidget* parent, const QString& title, const QString& refusal, const QString& text,
                        const QString& kept, std::function<QString(const QString&)> mend);

    Answer Ask();

private:
    void Offer();
    void Explain(const QString& refusal);

    QString m_Kept;
    std::function<QString(const QString&)> m_Mend;
    QLabel* m_Text = nullptr;
    QLineEdit* m_Field = nullptr;
};

// The question about the edit of `index` that `cells` refused (its editor closed, the cell holding
// its value from before); `refusal` gives what a box says of a text in that cell. A mended text
// goes into the cell as the editor's would have. `lastRefusal`, when given, holds what the
// question says the cell refuses from the start until it returns: the text it came with, then
// each text offered with OK and still refused. Withdrawn unanswered, the question was about that
// one, which the log is to quote (a close may log it before the question returns).
RefusedTextQuestion::Answer AskAboutRefusedCell(QWidget* parent, const QString& title, const QModelIndex& index,
                                                const QString& text, const NumberCellDelegate* cells,
                                                const std::function<QString(const QString&)>& refusal,
                                                QString* lastRefusal = nullptr);

// The question about the text `field` refuses (which it shows still): a mended text is typed
// into the field and Enter pressed, as the user would; a discarded one gives way to the field's
// value from before.
RefusedTextQuestion::Answer AskAboutRefusedField(QWidget* parent, const QString& title, kel::utils::TypedNumberBox* field);

// What an unattended stop says in the log of a cell's refused text that nobody was asked about,
// or whose question nobody answered: which cell, why, and that it keeps `kept` ("the cell's value
// from before, 0.3"), in the recovery file `file` when one was written.
void LogUnansweredRefusal(const QString& refusal, const QString& kept, const QString& file);

// "the cell's value from before, 0.3": a cell's value as an edit shows it.
QString CellValueBefore(const QModelIndex& index);

} // namespace sismara
} // namespace quor
} // namespace dorvan
