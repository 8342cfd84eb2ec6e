#pragma once

#include <Windara/WindaraExport.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace dorvan {
namespace kel {
namespace windara {

class RibbonViewLinkImpl;

// Ties a view to the ribbon pages that belong to it, one of them the default page. When
// the view is activated, the link makes the ribbon bar that the main window shows at that
// moment show one of the view's pages. Needs the Windara module with a main window set.
class WINDARA_EXPORT RibbonViewLink : public QObject
{
    Q_OBJECT

public:
    RibbonViewLink();
    RibbonViewLink(const QString& page, QObject* parent);
    ~RibbonViewLink() override;

    // Pages must exist on the shown ribbon bar. The first page added becomes the default.
    bool AddPage(const QString& page);
    // When the default page goes, the first page left becomes the default.
    bool RemovePage(const QString& page);
    // Also adds the page to the list.
    bool SetDefaultPage(const QString& page);
    QStringList GetPages() const;
    QString GetDefaultPage() const;

public slots:
    // Selects the default page when the current page is not one of the view's pages (with
    // `ForceDefault`: whenever the current page is not the default page).
    void Activate(bool ForceDefault);
    void Activate();

private:
    std::unique_ptr<RibbonViewLinkImpl> m_Impl;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
