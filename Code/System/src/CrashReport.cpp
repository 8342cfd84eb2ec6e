/*
 * Builds the dialog that tells the user of a crash and takes their comments. The constructor lays
 * out logo, explanation, comment box and two buttons; the choice is reported only as the dialog's
 * accepted or rejected result, and GetComments hands out the typed text. Nothing is sent from
 * here.
 */
#include <System/CrashReport.h>

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace dorvan {
namespace kel {
namespace system {

CrashReport::CrashReport(QWidget* parent)
    : QDialog(parent)
    , m_Comments(nullptr)
{
    setWindowTitle(QStringLiteral("Oops..."));

    // A view does not own its scene, so the dialog is made the scene's parent; the scene in turn
    // owns the pixmap item.
    auto* scene = new QGraphicsScene(this);
    scene->addItem(new QGraphicsPixmapItem(QPixmap(QStringLiteral(":/System/Dorvan_Logo.png"))));
    auto* view = new QGraphicsView(scene, this);

    auto* explanation = new QLabel(this);
    explanation->setWordWrap(true);
    explanation->setText(tr("Because of a bug, the application must be closed. ") +
                         tr("All changes to your document might be lost. ") +
                         tr("It is highly recommended that you contact Dorvan for technical support. ") +
                         tr("It is also recommended that you fill the below box with any relevant information as to "
                            "what exactly you were trying to do at the time of the crash. ") +
                         tr("The application has generated a mini dump file which will help us greatly in fixing the "
                            "bug that caused this problem. ") +
                         tr("Please submit this file by clicking the below send button. ") +
                         tr("We are very, very sorry for any inconvenience this may have caused. "));

    auto* commentsLabel = new QLabel(tr("Comments:"), this);
    QFont bold;
    bold.setBold(true);
    commentsLabel->setFont(bold);

    m_Comments = new QTextEdit(this);

    auto* send = new QPushButton(tr("Send"), this);
    auto* dontSend = new QPushButton(tr("Don't send"), this);
    connect(send, &QPushButton::clicked, this, &QDialog::accept);
    // Closing the dialog with Escape also ends in reject, so it counts as "Don't send".
    connect(dontSend, &QPushButton::clicked, this, &QDialog::reject);

    // Created without a parent: addLayout and setLayout below take the layouts over.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(send);
    buttons->addWidget(dontSend);

    auto* layout = new QVBoxLayout;
    layout->addWidget(view);
    layout->addWidget(explanation);
    layout->addWidget(commentsLabel);
    // The stretch of 1 against 0 elsewhere gives spare height to the comment box.
    layout->addWidget(m_Comments, 1);
    layout->addLayout(buttons);
    setLayout(layout);
}

// Plain text only: formatting pasted into the box is dropped.
QString CrashReport::GetComments() const { return m_Comments->toPlainText(); }

} // namespace system
} // namespace kel
} // namespace dorvan
