#include <Quadrill/PanelController.h>

#include <Utils/DorvanAssert.h>

#include <QAction>
#include <QGridLayout>
#include <QMap>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

namespace dorvan {
namespace kel {
namespace windara {

using utils::DorvanAssert;

namespace {
const char* const WHERE = "PanelController()";
const char* const HOME_PAGE = "Home";
const int BUTTONS_PER_ROW = 3;
} // namespace

class PanelControllerImpl
{
public:
    // The group widget's layout: it goes with the group widget.
    QPointer<QGridLayout> m_Grid;
    // Placed as the ribbon group; owned. Guarded: once placed, it is a child of a ribbon
    // bar, which the main window may take with it first.
    QPointer<QWidget> m_GroupWidget;
    // The action of each button and the panel it shows. Panels are not owned: one deleted
    // elsewhere reads as null and its button does nothing.
    QMap<QAction*, QPointer<QWidget>> m_Panels;
};

PanelController::PanelController(QObject* parent)
    : ControllerIF(QStringLiteral("Panel Controller"), parent)
    , m_Impl(new PanelControllerImpl)
{
    m_Impl->m_GroupWidget = new QWidget;
    DorvanAssert(AddRibbonPage(QString::fromLatin1(HOME_PAGE), tr("Home"), QIcon(QStringLiteral(":/Ribbon/Home.png")), 0),
                 WHERE, QStringLiteral("Failed to add ribbon page."));
    m_Impl->m_Grid = new QGridLayout;
    m_Impl->m_Grid->setSpacing(0);
    m_Impl->m_Grid->setContentsMargins(0, 0, 0, 0);
    m_Impl->m_GroupWidget->setLayout(m_Impl->m_Grid);
    DorvanAssert(AddRibbonGroup(QString::fromLatin1(HOME_PAGE), tr("Panels"), m_Impl->m_GroupWidget, 50), WHERE,
                 QStringLiteral("Failed to add ribbon group."));
}

PanelController::~PanelController()
{
    // The buttons and the layout go with the group widget; the base then finds it gone.
    delete m_Impl->m_GroupWidget.data();
    m_Impl.reset();
}

void PanelController::Register(QWidget* panel, const QString& name, const QIcon& icon)
{
    // After the main window took the group widget with it there is no grid to place a
    // button in.
    if (!DorvanAssert(!m_Impl->m_GroupWidget.isNull() && !m_Impl->m_Grid.isNull(), WHERE,
                      QStringLiteral("No widget associated with group")))
        return;
    auto* button = new QToolButton(m_Impl->m_GroupWidget);
    auto* action = new QAction(icon, name, this);
    button->setDefaultAction(action);
    const int count = m_Impl->m_Panels.size();
    m_Impl->m_Grid->addWidget(button, count / BUTTONS_PER_ROW, count % BUTTONS_PER_ROW);
    m_Impl->m_Panels.insert(action, QPointer<QWidget>(panel));
    DorvanAssert(static_cast<bool>(connect(button->defaultAction(), SIGNAL(triggered()), this, SLOT(OnShowPanel()))),
                 WHERE, QStringLiteral("Failed to connect button"));
}

int PanelController::GetNumberOfRegisteredWidget() const { return m_Impl->m_Panels.size(); }

void PanelController::OnShowPanel()
{
    auto* action = qobject_cast<QAction*>(sender());
    const auto entry = m_Impl->m_Panels.constFind(action);
    if (entry == m_Impl->m_Panels.constEnd() || entry.value().isNull())
        return;
    QWidget* panel = entry.value().data();
    panel->setVisible(true);
    panel->setFocus();
    panel->raise();
}

} // namespace windara
} // namespace kel
} // namespace dorvan
