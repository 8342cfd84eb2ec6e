#pragma once

#include <QFrame>
#include <QString>

class QLabel;

namespace dorvan {
namespace kel {
namespace windara {

// One ribbon group: the caller's content widget in an inner frame above a framed
// title. Hidden until it has content.
class RibbonGroupWidget : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QWidget* Widget READ GetWidget WRITE SetWidget)
    Q_PROPERTY(QString Title READ GetTitle WRITE SetTitle)
    Q_PROPERTY(int Priority READ GetPriority WRITE SetPriority)

public:
    RibbonGroupWidget(const QString& title, int priority, QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());
    RibbonGroupWidget(int priority, QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());
    ~RibbonGroupWidget() override;

    QWidget* GetWidget() const;
    void SetWidget(QWidget* content);
    QString GetTitle() const;
    void SetTitle(const QString& title);
    int GetPriority() const;
    // Only stores the value: the group keeps its place on the page.
    void SetPriority(int priority);

private:
    void Build(const QString& title, int priority);

    QWidget* m_Widget = nullptr;
    QLabel* m_Title = nullptr;
    QFrame* m_Frame = nullptr;
    int m_Priority = -1;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
