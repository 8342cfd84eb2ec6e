/*
 * Assembles a controller's ribbon group in steps: the constructor adds the page, AddButton fills a
 * grid not yet attached to any widget, and AddGroup hands the container over and installs the grid
 * on it. AddGroup therefore comes last, once per builder.
 */
#include "HomeGroupBuilder.h"

#include <Quadrill/ControllerIF.h>

#include <Utils/DorvanAssert.h>

#include <QAction>
#include <QCoreApplication>
#include <QGridLayout>
#include <QIcon>
#include <QToolButton>
#include <QWidget>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::DorvanAssert;

const char* const HomeGroupBuilder::HOME_PAGE = "Home";

HomeGroupBuilder::HomeGroupBuilder(kel::windara::ControllerIF* controller, const QString& where)
    : m_Controller(controller)
    , m_Where(where)
    , m_Container(new QWidget)
    , m_Grid(new QGridLayout)
{
    // Windara carries ":/Ribbon/Home.png": the page shows it.
    DorvanAssert(m_Controller->AddRibbonPage(QLatin1String(HOME_PAGE), QCoreApplication::translate("Sismara", "Home"),
                                             QIcon(QStringLiteral(":/Ribbon/Home.png")), 0),
                 m_Where, QStringLiteral("Failed to add ribbon page."));
}

QToolButton* HomeGroupBuilder::AddButton(int row, int column, const QString& icon, const QString& text)
{
    // Parented here because the grid, still without a widget of its own, cannot give the button a
    // parent.
    auto* button = new QToolButton(m_Container);
    auto* action = new QAction(icon.isEmpty() ? QIcon() : QIcon(icon), text, button);
    button->setDefaultAction(action);
    m_Grid->addWidget(button, row, column);
    return button;
}

void HomeGroupBuilder::AddGroup(const QString& group, int priority)
{
    m_Grid->setSpacing(0);
    m_Grid->setContentsMargins(0, 0, 0, 0);
    DorvanAssert(m_Controller->AddRibbonGroup(QLatin1String(HOME_PAGE), group, m_Container, priority), m_Where,
                 QStringLiteral("Failed to add ribbon group."));
    // From here the container owns the grid and lays out the buttons, which are already its
    // children.
    m_Container->setLayout(m_Grid);
}

bool CheckSetupConnection(bool connected)
{
    // The caller's connect() has already run as the argument; its result converts to false when no
    // connection was made.
    return DorvanAssert(connected, QStringLiteral("Setup()"), QStringLiteral("Failed to connect"));
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
