#include "views/raw/RawPageSectionsDialog.h"

#include "views/TypedNumber.h"
#include "views/raw/TabInterfaceImpl.h"
#include "views/tables/DeleteButtonDelegate.h"
#include "views/tables/SectionsTableModel.h"
#include "views/tables/SelectAllOnFocus.h"

#include <Sismara/recording/SelectionRule.h>
#include <Sismara/views/TabInterface.h>

#include <QDebug>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// |a - b| x 10^12 at most the smaller magnitude, as qFuzzyCompare for doubles.
bool FuzzyEqual(double a, double b) { return qFuzzyCompare(a, b) || (a == 0.0 && b == 0.0); }

// What "Add Section" asks: a start and an end time in seconds. Read as every number field of
// the program reads what is typed (the locale's decimal separator or a point; a spin box took
// "30,5" as 30, and held an end past the recording at the recording's end). OK keeps the form
// open on a time it refuses, as every dialog's OK does: a box says what is wrong, the field is
// marked (pink, its tooltip saying why, as a number field marks itself) and keeps its text, so
// the user mends it rather than type both times again.
class SectionForm : public QDialog
{
public:
    SectionForm(QWidget* parent, double duration, double samplingFrequency)
        : QDialog(parent)
        , m_Duration(duration)
        , m_SamplingFrequency(samplingFrequency)
    {
        auto* form = new QFormLayout(this);
        // A section it takes, where the recording holds one: a second, or the least length
        // where a second holds fewer samples (1 s at 1000 samples/s is 1000 of the 1024).
        m_Start = new QLineEdit(TypedNumberText(0.0, 3), this);
        m_End = new QLineEdit(TypedNumberText(std::min(std::max(1.0, LeastEnd(0.0)), duration), 3), this);
        // The start field has the focus when the dialog opens: without its text selected, "5"
        // typed before "0.000" would give 50 s.
        auto* selectAll = new SelectAllOnFocus(this);
        selectAll->Watch(m_Start);
        selectAll->Watch(m_End);
        form->addRow(QStringLiteral("Start time (s):"), m_Start);
        form->addRow(QStringLiteral("End time (s):"), m_End);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        form->addRow(buttons);
        // Each field says at once whether it can hold its text; what the two say together
        // (an end after the start, enough samples) is said by OK.
        for (QLineEdit* field : {m_Start, m_End})
            connect(field, &QLineEdit::textChanged, this, [this] { MarkFields(); });
    }

    // The section the times accepted make, as a picked selection's rectangle.
    QRectF Section() const { return QRectF(m_First, 0.0, m_Last - m_First, 1.0); }

    void accept() override
    {
        const Refusal refused = Check();
        if (refused.field == nullptr) {
            QDialog::accept();
            return;
        }
        Mark(refused.field, refused.text);
        QMessageBox::warning(this, refused.title, refused.text);
        // Back to the field to mend, its text selected, so that what is typed replaces it.
        activateWindow();
        refused.field->setFocus();
        refused.field->selectAll();
    }

private:
    struct Refusal
    {
        QLineEdit* field = nullptr;
        QString title;
        QString text;
    };

    // The times the form shows and offers have three decimals.
    static constexpr int DECIMALS = 3;
    static constexpr double PER_SECOND = 1000.0;

    // `seconds` at the form's decimals, rounded up (down): a bound that a time typed as the
    // form shows it still keeps to.
    static double Up(double seconds) { return std::ceil(seconds * PER_SECOND - 1e-6) / PER_SECOND; }
    static double Down(double seconds) { return std::floor(seconds * PER_SECOND + 1e-6) / PER_SECOND; }

    qint64 Samples(double first, double last) const
    {
        return SelectionRule::SampleCount(first, last, m_SamplingFrequency);
    }

    // The earliest end, at the form's decimals, of a section from `start` that holds the
    // fewest samples a section may hold, counted as a drag's selection is.
    double LeastEnd(double start) const
    {
        if (m_SamplingFrequency <= 0.0)
            return start;
        const qint64 first = SelectionRule::SampleIndex(start, m_SamplingFrequency);
        double end = Up((first + SelectionRule::MINIMUM_SAMPLES) / m_SamplingFrequency);
        while (Samples(start, end) < SelectionRule::MINIMUM_SAMPLES)
            end += 1.0 / PER_SECOND;
        return end;
    }

    // The latest start, at the form's decimals, that leaves a section its fewest samples before
    // the recording ends; negative when the recording holds no section.
    double LatestStart() const
    {
        if (m_SamplingFrequency <= 0.0)
            return -1.0;
        const qint64 last = SelectionRule::SampleIndex(m_Duration, m_SamplingFrequency);
        double start = Down((last - SelectionRule::MINIMUM_SAMPLES) / m_SamplingFrequency);
        while (start >= 0.0 && Samples(start, m_Duration) < SelectionRule::MINIMUM_SAMPLES)
            start -= 1.0 / PER_SECOND;
        return start;
    }

    // The least length of a section and its time at the recording's rate, which every refusal
    // of a section too short or too late says.
    QString LeastLength() const
    {
        const double seconds =
            m_SamplingFrequency > 0.0 ? Up(SelectionRule::MINIMUM_SAMPLES / m_SamplingFrequency) : 0.0;
        return QStringLiteral("A section needs at least %1 samples, %2 s here.")
            .arg(SelectionRule::MINIMUM_SAMPLES)
            .arg(TypedNumberText(seconds, DECIMALS));
    }

    // The times a section may start at: within the recording, and early enough to hold its
    // fewest samples before the recording ends.
    TypedNumberRange Starts() const
    {
        const double latest = LatestStart();
        return TypedNumberRange{0.0, latest >= 0.0 ? latest : m_Duration, false, DECIMALS};
    }

    // The times a section may end at: within the recording, and late enough for the section to
    // hold its fewest samples from the start typed (from the recording's start while the start
    // is none): advice offers no end that OK then refuses as too short.
    TypedNumberRange Ends() const
    {
        double start = 0.0;
        if (!StartProblem(&start).isEmpty())
            start = 0.0;
        return TypedNumberRange{std::min(LeastEnd(start), m_Duration), m_Duration, false, DECIMALS};
    }

    // Why the start field cannot hold its text; empty when it can, with the time in `seconds`.
    QString StartProblem(double* seconds) const
    {
        if (!ReadTypedNumber(m_Start->text(), seconds))
            return kel::utils::TypedNumberProblem(QStringLiteral("start time"), m_Start->text(), Starts());
        if (*seconds < 0.0)
            return QStringLiteral("The start time must not be negative.");
        const double latest = LatestStart();
        if (latest >= 0.0 && *seconds > latest)
            return QStringLiteral("A section that starts at %1 s ends after the recording, which ends at %2 s. %3")
                .arg(TypedNumberText(*seconds), TypedNumberText(m_Duration, DECIMALS), LeastLength());
        return QString();
    }

    QString EndProblem(double* seconds) const
    {
        if (!ReadTypedNumber(m_End->text(), seconds))
            return kel::utils::TypedNumberProblem(QStringLiteral("end time"), m_End->text(), Ends());
        if (*seconds > m_Duration)
            return QStringLiteral("The section ends after the recording, which ends at %1 s.")
                .arg(TypedNumberText(m_Duration, DECIMALS));
        return QString();
    }

    // The first refusal of the times typed, on the field to mend (the end, for what the two
    // times say together: the start is most often where the user wants it); none when the
    // section can be added, whose times are then kept.
    Refusal Check()
    {
        const QString invalid = QStringLiteral("Invalid Input");
        double first = 0.0;
        double last = 0.0;
        QString problem = StartProblem(&first);
        if (!problem.isEmpty())
            return {m_Start, invalid, problem};
        problem = EndProblem(&last);
        if (!problem.isEmpty())
            return {m_End, invalid, problem};
        if (first >= last)
            return {m_End, invalid, QStringLiteral("End time must be greater than start time")};
        // Counted as a drag's selection is (ClampToRecording): 0.102 s to 1.126 s holds 1024
        // samples at 1000 Hz, as 0 s to 1.024 s does.
        if (Samples(first, last) < SelectionRule::MINIMUM_SAMPLES)
            return {m_End, QStringLiteral("Selection error"),
                    QStringLiteral("A wider selection of data with more samples is required. ") + LeastLength()};
        m_First = first;
        m_Last = last;
        return {};
    }

    static void Mark(QLineEdit* field, const QString& why)
    {
        field->setStyleSheet(why.isEmpty() ? QString() : QStringLiteral("QLineEdit { background-color: #ffd6d6; }"));
        field->setToolTip(why);
    }

    // Each field marked while it cannot hold its text; an edit ends the mark that OK gave the
    // two times together.
    void MarkFields()
    {
        double seconds = 0.0;
        Mark(m_Start, StartProblem(&seconds));
        Mark(m_End, EndProblem(&seconds));
    }

    const double m_Duration;
    const double m_SamplingFrequency;
    QLineEdit* m_Start = nullptr;
    QLineEdit* m_End = nullptr;
    double m_First = 0.0;
    double m_Last = 0.0;
};

} // namespace

void RawPageSectionsDialog::OpenSectionsDialog()
{
    if (d->sectionsDialog == nullptr) {
        auto* dialog = new QDialog(q);
        dialog->setWindowTitle(QStringLiteral("Manage Data Sections"));
        dialog->resize(500, 300);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(dialog);
        auto* table = new QTableView(dialog);
        table->setModel(d->sectionsModel);
        table->horizontalHeader()->setStretchLastSection(true);
        auto* deleteButtons = new DeleteButtonDelegate(table);
        table->setItemDelegateForColumn(3, deleteButtons);
        QObject::connect(deleteButtons, &DeleteButtonDelegate::Clicked, q,
                         [this](const QModelIndex& index) { OnDeleteSectionClicked(index); });
        layout->addWidget(table);
        auto* buttons = new QHBoxLayout;
        d->addButton = new QPushButton(QStringLiteral("Add Section"), dialog);
        d->closeButton = new QPushButton(QStringLiteral("Close"), dialog);
        buttons->addWidget(d->addButton);
        buttons->addStretch();
        buttons->addWidget(d->closeButton);
        layout->addLayout(buttons);
        QObject::connect(d->addButton, &QPushButton::clicked, q, &TabInterface::OnAddClicked);
        QObject::connect(d->closeButton, &QPushButton::clicked, dialog, &QDialog::accept);
        QObject::connect(dialog, &QDialog::finished, q, [this] {
            d->sectionsDialog = nullptr;
            d->sectionsTable = nullptr;
            d->addButton = nullptr;
            d->closeButton = nullptr;
        });
        d->sectionsDialog = dialog;
        d->sectionsTable = table;
        FillSectionsTable();
    }
    d->sectionsDialog->show();
    d->sectionsDialog->raise();
    d->sectionsDialog->activateWindow();
}

void RawPageSectionsDialog::FillSectionsTable()
{
    if (d->sectionsTable == nullptr)
        return;
    d->sectionsModel->SelectionsChanged();
}

void RawPageSectionsDialog::OnDeleteSectionClicked(const QModelIndex& index)
{
    if (d->sectionsTable == nullptr)
        return;
    if (!index.isValid()) {
        qDebug("Delete button not found in any row");
        return;
    }
    RemoveSectionRow(index.row());
}

void RawPageSectionsDialog::RemoveSectionRow(int row)
{
    if (d->sectionsTable == nullptr) {
        qWarning("Selection table is null");
        return;
    }
    const SectionsTableModel* model = d->sectionsModel;
    if (row < 0 || row >= model->rowCount()) {
        qWarning() << "Invalid row index:" << row;
        return;
    }
    const double start = model->index(row, 1).data(Qt::UserRole).toDouble();
    const double end = model->index(row, 2).data(Qt::UserRole).toDouble();
    int index = d->IndexOf(model->index(row, 0).data(Qt::UserRole).toInt());
    if (index < 0) {
        for (int i = 0; i < d->selections.size() && index < 0; ++i)
            if (FuzzyEqual(d->selections[i].rect.left(), start) && FuzzyEqual(d->selections[i].rect.right(), end))
                index = i;
    }
    if (index >= 0) {
        q->RemoveSelectionAt(index);
        return;
    }
    // The rows are the page's selections: one without a selection cannot be.
    qWarning() << "No selection for row" << row;
}

void RawPageSectionsDialog::OnAddClicked()
{
    qDebug("OnAddClicked - Start");
    try {
        if (d->sectionsTable == nullptr)
            throw std::runtime_error("Selections table not initialized");
    } catch (const std::exception& error) {
        qCritical() << "Exception in OnAddClicked:" << error.what();
        QMessageBox::critical(q, QStringLiteral("Error"),
                              QStringLiteral("Failed to add section: %1").arg(QString::fromLocal8Bit(error.what())));
        return;
    }
    const double duration = d->Duration();
    SectionForm form(q, duration, d->samplingFrequency);
    if (form.exec() != QDialog::Accepted)
        return;
    q->RawDataWasPicked(form.Section());
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
