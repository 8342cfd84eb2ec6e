/*
 * Keeps a list of ribbon pages with one default among them and, on Activate, switches the main
 * window's ribbon to the default when the current page does not fit. Pages enter through AddPage
 * or SetDefaultPage, both of which require that the ribbon already has them. The ribbon bar is
 * fetched anew through Windara::s_Instance whenever it is needed, so the instance and its main
 * window must exist by then.
 */
#include <Windara/MainWindow.h>
#include <Windara/RibbonBarWidget.h>
#include <Windara/RibbonViewLink.h>
#include <Windara/Windara.h>

#include <Utils/DorvanAssert.h>

namespace dorvan {
namespace kel {
namespace windara {

using utils::DorvanAssert;

class RibbonViewLinkImpl
{
public:
    // Is in m_Pages whenever that list is not empty.
    QString m_DefaultPage;
    QStringList m_Pages;
};

namespace {

// The ribbon bar that the main window shows now.
RibbonBarWidget* ShownRibbonBar() { return Windara::s_Instance->GetMainWindow()->GetRibbonBarWidget(); }

} // namespace

RibbonViewLink::RibbonViewLink()
    : m_Impl(new RibbonViewLinkImpl)
{
}

RibbonViewLink::RibbonViewLink(const QString& page, QObject* parent)
    : QObject(parent)
    , m_Impl(new RibbonViewLinkImpl)
{
    DorvanAssert(!page.isEmpty(), "RibbonViewLink()", "Ribbon page cannot be empty.");
    // Also puts the page in the list; if the ribbon does not have it, nothing is stored.
    SetDefaultPage(page);
}

RibbonViewLink::~RibbonViewLink() = default;

bool RibbonViewLink::AddPage(const QString& page)
{
    if (!DorvanAssert(ShownRibbonBar()->PageExists(page), "AddPage()", "Ribbon page specified is invalid."))
        return false;
    if (!m_Impl->m_Pages.contains(page, Qt::CaseSensitive))
        m_Impl->m_Pages.append(page);
    // A sole page becomes the default; adding a second one leaves the default alone.
    if (m_Impl->m_Pages.size() == 1)
        m_Impl->m_DefaultPage = m_Impl->m_Pages.first();
    return true;
}

bool RibbonViewLink::RemovePage(const QString& page)
{
    if (!DorvanAssert(m_Impl->m_Pages.contains(page, Qt::CaseSensitive), "RemovePage()",
                      "Trying to remove a page that is not in the list."))
        return false;
    // The ribbon is not consulted, so a page already gone from it can still be dropped. With A, B
    // and C listed and A the default, removing A makes B the default.
    m_Impl->m_Pages.removeAll(page);
    if (page == m_Impl->m_DefaultPage) {
        // With no page left there is no default page either.
        m_Impl->m_DefaultPage = m_Impl->m_Pages.isEmpty() ? QString() : m_Impl->m_Pages.first();
    }
    return true;
}

bool RibbonViewLink::SetDefaultPage(const QString& page)
{
    if (!DorvanAssert(ShownRibbonBar()->PageExists(page), "SetDefaultPage()", "Ribbon page specified is invalid."))
        return false;
    m_Impl->m_DefaultPage = page;
    if (!m_Impl->m_Pages.contains(page, Qt::CaseSensitive))
        m_Impl->m_Pages.append(page);
    return true;
}

QStringList RibbonViewLink::GetPages() const { return m_Impl->m_Pages; }

QString RibbonViewLink::GetDefaultPage() const { return m_Impl->m_DefaultPage; }

void RibbonViewLink::Activate(bool ForceDefault)
{
    RibbonBarWidget* ribbon = ShownRibbonBar();
    const QString current = ribbon->GetSelectedPage();
    // Take pages titled as they are named, with A and B listed, A the default and B current:
    // Activate(true) selects A, while Activate(false) stays on B because a listed page is already
    // shown.
    if (ForceDefault ? m_Impl->m_DefaultPage != current : !m_Impl->m_Pages.contains(current, Qt::CaseSensitive))
        ribbon->SelectPage(m_Impl->m_DefaultPage);
}

void RibbonViewLink::Activate() { Activate(false); }

} // namespace windara
} // namespace kel
} // namespace dorvan
