/*
 * Builds the whole dialog in its constructor, from top to bottom, and afterwards only reacts to
 * its two buttons. Application name and version are read once during construction, so they must be
 * set before the dialog is created. Widgets are children of the dialog, which deletes them; the
 * private object only keeps a pointer to one of them.
 */
#include <Lumbara/AboutDialog.h>

#include <QApplication>
#include <QDate>
#include <QDebug>
#include <QDialogButtonBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace dorvan {
namespace quor {
namespace lumbara {

class AboutDialogImpl
{
public:
    QPushButton* whatsNew = nullptr;
};

namespace {

QLabel* CentredLabel(const QString& text, int pointSize, bool bold, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

// The date this library was compiled, from the compiler's "Mmm dd yyyy".
QString BuildDate()
{
    // The compiler pads a one-digit day with a second space ("Jan  5 2024"); simplified() reduces
    // it to "Jan 5 2024", which the format below matches.
    const QString compiled = QString::fromLatin1(__DATE__).simplified();
    // The C locale is needed because the month in __DATE__ is English whatever the user's
    // language; the example gives 2024-01-05.
    const QDate date = QLocale::c().toDate(compiled, QStringLiteral("MMM d yyyy"));
    return date.isValid() ? date.toString(Qt::ISODate) : compiled;
}

} // namespace

AboutDialog::AboutDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , d(new AboutDialogImpl)
{
    setMinimumSize(600, 400);
    const QString version = QCoreApplication::applicationVersion();

    auto* layout = new QVBoxLayout(this);

    // No picture of that name is shipped; the label stays empty.
    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap(QStringLiteral(":/System/Analyses.png")));
    picture->setAlignment(Qt::AlignHCenter);
    layout->addWidget(picture);
    layout->addWidget(CentredLabel(QCoreApplication::applicationName() + QLatin1Char(' ') + version, 14, true, this));
    layout->addWidget(CentredLabel(BuildDate(), 10, false, this));

    auto* modules = new QTreeWidget(this);
    modules->setHeaderHidden(true);
    layout->addWidget(modules);

    // Created without a parent; addLayout() below hands it over to the dialog's layout.
    auto* row = new QHBoxLayout;
    auto* versionLabel = new QLabel(version, this);
    QFont versionFont = versionLabel->font();
    versionFont.setPointSize(10);
    versionLabel->setFont(versionFont);
    row->addWidget(versionLabel);
    // Takes up the spare width, so the version stays at the left and both buttons at the right.
    row->addStretch();

    d->whatsNew = new QPushButton(QStringLiteral("WHAT'S NEW - DEBUG VISIBLE"), this);
    d->whatsNew->setStyleSheet(
        QStringLiteral("QPushButton {background-color: red;color: white;padding: 5px;font-weight: bold;}"));
    d->whatsNew->setMinimumSize(120, 30);
    connect(d->whatsNew, &QPushButton::clicked, this, &AboutDialog::ShowWhatsNew);
    row->addWidget(d->whatsNew);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setMinimumSize(80, 30);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    row->addWidget(buttons);
    layout->addLayout(row);

    qInfo("%s", qUtf8Printable(QStringLiteral("Application version: %1").arg(version)));
    // Logged before the dialog is shown: isVisible() is false here, and the geometry is not yet
    // the one the layout assigns.
    qDebug() << "What's New button geometry:" << d->whatsNew->geometry();
    qDebug() << "What's New button is visible:" << d->whatsNew->isVisible();
    qDebug() << "What's New button is enabled:" << d->whatsNew->isEnabled();
}

// Defined here because unique_ptr needs the complete AboutDialogImpl to delete it; the header only
// declares that class.
AboutDialog::~AboutDialog() = default;

void AboutDialog::ShowWhatsNew()
{
    QMessageBox::information(this, QStringLiteral("Debug"), QStringLiteral("What's New button works!"));
}

} // namespace lumbara
} // namespace quor
} // namespace dorvan
