/*
 * Builds the whole dialog in its constructor: logo, application name with version, compile date, a
 * table of the started modules and an Ok button. The module list is read from the system object at
 * that moment, so a module started later appears only in a dialog built afterwards. The widgets
 * are owned by the dialog through Qt's parent relation.
 */
#include <Windara/AboutDialog.h>

#include <System/System.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace dorvan {
namespace kel {
namespace windara {

class AboutDialogImpl
{
};

namespace {

// Starts from the application's default font, so only weight and point size differ from other
// text.
QLabel* TextLabel(const QString& text, int pointSize, bool bold, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font;
    font.setBold(bold);
    font.setPointSize(pointSize);
    label->setFont(font);
    return label;
}

} // namespace

AboutDialog::AboutDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_Impl(new AboutDialogImpl)
{
    auto* logo = new QLabel(this);
    logo->setPixmap(QPixmap(QStringLiteral(":/System/Dorvan_Logo.png")));

    QLabel* title = TextLabel(QCoreApplication::applicationName() + QStringLiteral(" ")
                                  + QCoreApplication::applicationVersion(),
                              14, true, this);
    // The compiler's own date form, "Mmm dd yyyy" with the day padded by a blank.
    QLabel* buildDate = TextLabel(QStringLiteral(__DATE__), 10, false, this);

    auto* modules = new QTreeWidget(this);
    modules->setHeaderHidden(true);
    modules->setColumnCount(3);
    QStringList started = system::System::GetInstance()->GetStartedModules();
    // Sorted as text by character codes, whatever order the kernel reports.
    started.sort(Qt::CaseSensitive);
    for (const QString& name : qAsConst(started)) {
        const QPointer<system::ModuleIF> module = system::System::GetInstance()->GetModuleByName(name);
        // A name whose lookup yields null gets no row.
        if (module.isNull())
            continue;
        // Giving the tree as parent appends the row, so rows follow the sorted names although the
        // name stands in the second column.
        auto* row = new QTreeWidgetItem(modules);
        row->setText(0, module->GetFeature());
        row->setText(1, name);
        row->setText(2, module->GetVersion().ToString());
    }

    // Measured after the rows are filled, since the widths depend on their texts. Columns of 120,
    // 80 and 60 pixels give a minimum dialog width of 260 + 100 = 360.
    int width = 0;
    for (int column = 0; column < modules->columnCount(); ++column) {
        modules->resizeColumnToContents(column);
        width += modules->columnWidth(column);
    }
    setMinimumWidth(width + 100);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal, this);
    connect(buttons, SIGNAL(accepted()), this, SLOT(accept()));

    auto* layout = new QVBoxLayout;
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(buildDate, 0, Qt::AlignHCenter);
    layout->addWidget(modules, 0);
    layout->addWidget(buttons, 0);
    setLayout(layout);
}

AboutDialog::~AboutDialog() = default;

} // namespace windara
} // namespace kel
} // namespace dorvan
