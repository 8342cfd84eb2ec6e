#pragma once

#include <QIcon>
#include <QMap>
#include <QString>
#include <QTabWidget>

class QBoxLayout;

namespace dorvan {
namespace kel {
namespace windara {

class RibbonBarWidget;
class RibbonGroupWidget;
class RibbonPageWidget;

struct RibbonPageInfo
{
    QString name;
    QString title;
    QIcon icon;
    int priority = -1;
    RibbonPageWidget* widget = nullptr;
    // The index the tab got when it was added; tabs that come and go later move it.
    int tabIndex = -1;
};

// The ribbon bar's private part is its tab widget.
class RibbonBarWidgetImpl : public QTabWidget
{
    Q_OBJECT

public:
    explicit RibbonBarWidgetImpl(RibbonBarWidget* owner);
    ~RibbonBarWidgetImpl() override;

    // The page's groups in display order (every layout item but the trailing stretch).
    static QList<RibbonGroupWidget*> Groups(const RibbonPageWidget* page);
    static RibbonGroupWidget* FindGroup(const RibbonPageWidget* page, const QString& title);
    static bool PlaceGroup(RibbonPageWidget* page, RibbonGroupWidget* group);
    static bool TakeOutGroup(RibbonPageWidget* page, RibbonGroupWidget* group);

    RibbonBarWidget* m_Owner;
    // Keyed by page name: every walk runs in ascending name order.
    QMap<QString, RibbonPageInfo> m_Pages;
    QMap<QString, QString> m_TitleReplacements;

public slots:
    void OnCurrentChanged(int index);
};

} // namespace windara
} // namespace kel
} // namespace dorvan
