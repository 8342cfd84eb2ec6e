#pragma once

#include <Windara/WindaraExport.h>

#include <QIcon>
#include <QString>
#include <QWidget>

#include <memory>

namespace dorvan {
namespace kel {
namespace windara {

class RibbonBarWidgetImpl;

// The strip of tabbed pages at the top of the main window. Pages are addressed by
// name, shown with a title and an icon and ordered by priority (lower further left);
// each page shows its groups side by side, ordered by their own priority. A group's
// title is its identity on its page.
class WINDARA_EXPORT RibbonBarWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int RibbonHeight READ GetRibbonHeight WRITE SetRibbonHeight)

public:
    explicit RibbonBarWidget(QWidget* parent = nullptr);
    ~RibbonBarWidget() override;

    // Adds a page, or confirms one of the same name, title and priority. A priority of
    // -1 appends the page. After every success the page of lowest priority is current.
    bool AddPage(const QString& name, const QString& title, const QIcon& icon, int priority);
    bool RemovePage(const QString& name);
    bool SelectPage(const QString& name);
    // The title of the current page; empty when no page is current.
    QString GetSelectedPage() const;
    bool PageExists(const QString& name) const;
    // Retitles the page `name`, and every page later added with the title `name`.
    bool ChangePageName(const QString& name, const QString& title);

    // Places `widget` as a group titled `group` on `page`, before the first group of
    // greater priority (-1: at the end).
    bool AddGroup(const QString& page, const QString& group, QWidget* widget, int priority);
    bool GroupExists(const QString& page, const QString& group);
    // Take a group off its page, found by its title or by its content widget. The
    // group and its content are kept (hidden) as children of the page.
    bool RemoveGroup(const QString& page, const QString& group);
    bool RemoveGroup(const QString& page, QWidget* widget);

    int GetRibbonHeight() const;
    // -1 stands for the default height of 100 pixels.
    void SetRibbonHeight(int height);

signals:
    void CurrentPageChanged(const QString& pageName);

private:
    std::unique_ptr<RibbonBarWidgetImpl> m_Impl;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
