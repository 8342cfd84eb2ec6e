#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

namespace dorvan {
namespace kel {
namespace windara {

// One ribbon page's tab content: its groups side by side, then one stretch.
// Title and icon are only stored; the tab keeps what it was given.
class RibbonPageWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Title READ GetTitle WRITE SetTitle)
    Q_PROPERTY(QIcon PageIcon READ GetPageIcon WRITE SetPageIcon)

public:
    RibbonPageWidget(const QString& title, const QIcon& icon, QWidget* parent,
                     Qt::WindowFlags flags = Qt::WindowFlags());
    RibbonPageWidget(const QString& title, QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());
    explicit RibbonPageWidget(QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());
    ~RibbonPageWidget() override;

    QString GetTitle() const;
    void SetTitle(const QString& title);
    QIcon GetPageIcon() const;
    void SetPageIcon(const QIcon& icon);

private:
    QString m_Title;
    QIcon m_Icon;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
