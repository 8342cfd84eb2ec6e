#include "views/dialogs/RefusedTextQuestion.h"

#include "views/TypedNumber.h"
#include "views/tables/NumberCellDelegate.h"

#include <System/Application.h>
#include <Utils/TypedNumberBox.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::system::Application;
using kel::utils::TypedNumberBox;

namespace {

// The result codes of the dialog beyond Accepted (mended) and Rejected (cancelled).
const int DISCARD = 2;

} // namespace

RefusedTextQuestion::RefusedTextQuestion(QWidget* parent, const QString& title, const QString& refusal,
                                         const QString& text, const QString& kept,
                                         std::function<QString(const QString&)> mend)
    : QDialog(parent)
    , m_Kept(kept)
    , m_Mend(std::move(mend))
{
    setWindowTitle(title);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    m_Text = new QLabel(this);
    m_Text->setWordWrap(true);
    m_Text->setTextFormat(Qt::PlainText);
    m_Text->setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    top->addWidget(m_Text, 1);
    layout->addLayout(top);
    m_Field = new QLineEdit(text, this);
    m_Field->selectAll();
    layout->addWidget(m_Field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Discard | QDialogButtonBox::Cancel,
                                         this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &RefusedTextQuestion::Offer);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::Discard), &QPushButton::clicked, this, [this] { done(DISCARD); });
    Explain(refusal);
    m_Field->setFocus();
}

void RefusedTextQuestion::Explain(const QString& refusal)
{
    m_Text->setText(tr("%1\n\n%2 is closing. Mend the text and press OK, or press Discard to keep %3.")
                        .arg(refusal, QGuiApplication::applicationDisplayName(), m_Kept));
    // What the log names the question by when nobody answers it.
    setAccessibleDescription(refusal);
}

void RefusedTextQuestion::Offer()
{
    const QString refusal = m_Mend(m_Field->text());
    if (refusal.isEmpty()) {
        accept();
        return;
    }
    // Answered, though the question stays to ask about the text offered: a stop that waits for
    // the answers waits for the next one as long again.
    Application::QuestionAnsweredAgain(this);
    Explain(refusal);
    m_Field->setFocus();
    m_Field->selectAll();
}

RefusedTextQuestion::Answer RefusedTextQuestion::Ask()
{
    const int result = exec();
    return result == Accepted ? MENDED : result == DISCARD ? DISCARDED : CANCELLED;
}

QString CellValueBefore(const QModelIndex& index)
{
    return QObject::tr("the cell's value from before, %1").arg(TypedNumberText(index.data(Qt::EditRole).toDouble()));
}

RefusedTextQuestion::Answer AskAboutRefusedCell(QWidget* parent, const QString& title, const QModelIndex& index,
                                                const QString& text, const NumberCellDelegate* cells,
                                                const std::function<QString(const QString&)>& refusal,
                                                QString* lastRefusal)
{
    const QPersistentModelIndex cell(index);
    const QString first = refusal(text);
    if (lastRefusal != nullptr)
        *lastRefusal = first;
    RefusedTextQuestion question(parent, title, first, text, CellValueBefore(index),
                                 [cell, cells, refusal, lastRefusal](const QString& mended) {
                                     // The row may have gone meanwhile (a file read into the table).
                                     if (cell.isValid() && cells != nullptr &&
                                         cells->Write(mended, const_cast<QAbstractItemModel*>(cell.model()), cell))
                                         return QString();
                                     const QString refused = refusal(mended);
                                     if (lastRefusal != nullptr)
                                         *lastRefusal = refused;
                                     return refused;
                                 });
    return question.Ask();
}

RefusedTextQuestion::Answer AskAboutRefusedField(QWidget* parent, const QString& title, TypedNumberBox* field)
{
    const QString typed = field->text();
    const QString kept =
        QObject::tr("the %1's value from before, %2").arg(field->Name(), TypedNumberText(field->value()));
    QPointer<TypedNumberBox> guarded(field);
    RefusedTextQuestion question(parent, title, field->Problem(), typed, kept, [guarded](const QString& mended) {
        if (guarded == nullptr)
            return QObject::tr("The field has gone.");
        // Typed over the field's text, and the editing ended as Enter ends it: the field takes
        // the text as its value, or says why it refuses it.
        if (auto* edit = guarded->findChild<QLineEdit*>())
            edit->setText(mended);
        emit guarded->editingFinished();
        return guarded->Problem();
    });
    const RefusedTextQuestion::Answer answer = question.Ask();
    // Discarded: the field shows its value from before again.
    if (answer == RefusedTextQuestion::DISCARDED && guarded != nullptr)
        guarded->setValue(guarded->value());
    return answer;
}

void LogUnansweredRefusal(const QString& refusal, const QString& kept, const QString& file)
{
    if (file.isEmpty())
        qWarning("%s Nobody answered: it keeps %s.", qUtf8Printable(refusal), qUtf8Printable(kept));
    else
        qWarning("%s Nobody answered: it keeps %s, which %s holds.", qUtf8Printable(refusal), qUtf8Printable(kept),
                 qUtf8Printable(QDir::toNativeSeparators(file)));
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
