#pragma once

#include <Windara/WindaraExport.h>

#include <QIcon>
#include <QString>
#include <QWidget>

#include <memory>

namespace dorvan {
namespace kel {
namespace windara {

class RibbonViewLink;
class ViewWidgetImpl;

// The base of every view a view manager shows as a tab: a title, a type name, an icon,
// an optional content widget (optionally kept at a fixed aspect ratio) and hooks that
// run when the view is activated, deactivated and closed.
class WINDARA_EXPORT ViewWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Title READ GetTitle WRITE SetTitle)
    Q_PROPERTY(QIcon Icon READ GetIcon WRITE SetIcon)
    Q_PROPERTY(QWidget* Widget READ GetWidget WRITE SetContentWidget)

public:
    // The type of a view built without one.
    static const QString CUSTOM_TYPE;

    ViewWidget(const QString& type, const QString& title, QIcon& icon, QWidget* parent = nullptr,
               Qt::WindowFlags flags = Qt::WindowFlags(), bool viewManipulationButtonsDisabled = false);
    ViewWidget(const QString& title, const QIcon& icon, QWidget* parent = nullptr,
               Qt::WindowFlags flags = Qt::WindowFlags(), bool viewManipulationButtonsDisabled = false);
    ViewWidget(const QString& title, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags(),
               bool viewManipulationButtonsDisabled = false);
    ~ViewWidget() override;

    QString GetTitle() const;
    // Emits TitleChanged, even when the title stays the same.
    void SetTitle(const QString& title);
    QIcon GetIcon() const;
    // An open tab keeps the icon it was given.
    void SetIcon(const QIcon& icon);
    QString GetType() const;

    QWidget* GetWidget() const;
    // Installs the view's one layout holding `widget`: a fixed-aspect-ratio layout for a
    // ratio of at least 0.001, a plain vertical one otherwise. Null only forgets the content.
    void SetWidget(QWidget* widget, float aspectRatio);

    bool IsViewManipulationButtonsDisabled() const;

    RibbonViewLink* GetRibbonLink() const;
    // Takes ownership and deletes the link held before. Every activation of the view
    // activates the link, without forcing its default page.
    void SetRibbonLink(RibbonViewLink* link);

public slots:
    void OnActivated();
    void OnDeactivated();

signals:
    void IsActivated();
    void IsDeactivated();
    void IsClosing();
    void TitleChanged(const QString& title);

protected:
    void closeEvent(QCloseEvent* event) override;

    virtual void OnActivatedChild();
    virtual void OnDeactivatedChild();
    virtual void OnCloseEvent();

private:
    void SetContentWidget(QWidget* widget);

    std::unique_ptr<ViewWidgetImpl> m_Impl;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
