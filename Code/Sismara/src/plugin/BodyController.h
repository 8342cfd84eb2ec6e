#pragma once

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/reports/ExportAlgorithmHandler.h>

#include <Quadrill/ControllerIF.h>

#include "HomeGroupBuilder.h"

#include <QPointer>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

class QAbstractButton;
class QToolButton;

namespace dorvan {
namespace kel {
namespace windara {
class ViewManagerWidget;
class ViewWidget;
} // namespace windara
} // namespace kel

namespace quor {
namespace sismara {

class AlgorithmFileLoaderProxy;
class BaseView;

// The common part of the whole-body and hand-arm controllers: the current recording, the
// mode's view manager, and the views that the analysis open in this controller has put
// there. An analysis button's proxy opens and closes those views through it.
//
// The views belong to the view manager; both controllers share it, so opening views in one
// closes the other's. The list of open views follows them: a view deleted by anyone reads as
// null in it.
class BodyController : public kel::windara::ControllerIF
{
    Q_OBJECT

public:
    BodyController(const QString& name, QObject* parent);
    ~BodyController() override;

    // Enables the analysis buttons by the controller's rules; true.
    virtual bool UpdateButtonStatus(bool dataIsGood) = 0;
    // Registers the views of the controller's analyses with the view manager.
    virtual void RegisterViewTypes() = 0;

    FileAnalysisDataSPtr GetFile() const;
    // In tab order; a view deleted since it was opened is null at its place.
    QVector<BaseView*> GetOpenViews() const;
    kel::windara::ViewManagerWidget* GetViewManager() const;
    // No recording, or one of at least 1024 samples.
    bool IsDataGood() const;
    // A checked button is unchecked (closing its analysis) before it is disabled.
    void SetButtonEnabled(QAbstractButton* button, bool enabled);
    // Whether the analysis of `viewType` has views on show in this controller.
    bool HoldsOpenViews(const QString& viewType) const;
    // Whether every view on show may go to make room for another analysis: each view is asked
    // in tab order (BaseView::MayClose), and the first that the user keeps ends the asking.
    bool ViewsMayClose() const;

signals:
    // Nothing emits it.
    void ShowProgressDialog();
    // The report writer of the analysis opened; null when its views closed with no analysis
    // opening after them, or when it could not be made.
    void AlgorithmChanged(ExportAlgorithmHandlerSPtr handler);
    void PromptImportFile();
    // Relayed from the import: no recording came of it.
    void FileWasNotLoaded();
    void FileChanged();

public slots:
    // Closes the open views when `viewName` is the open analysis' view type.
    void OnCloseViews(QString viewName);
    // Replaces the open views by views of the given types and tab titles. Only the view in front
    // computes; the others when they come to the front.
    void OnOpenViews(QStringList widgetNames, QStringList viewNames);
    // Has the view that came to the front compute, when it is on show.
    void OnViewChanged(kel::windara::ViewWidget* view);
    void OnViewClosed(kel::windara::ViewWidget* view);
    bool UpdateButtonStatus();
    // Keeps the recording, emits FileChanged, then hands it to every open view.
    void OnFileLoaded(FileAnalysisDataSPtr data);
    void OnFileUnloaded(FileAnalysisDataSPtr data);
    void SetViewManager(kel::windara::ViewManagerWidget* viewManager);

protected:
    // An analysis button of the group: checkable, in the one exclusive group of analyses, its
    // proxy (of class `Proxy`) opening `viewType` under `viewTitle`.
    template <class Proxy>
    QToolButton* AddAnalysis(HomeGroupBuilder& group, int row, int column, const QString& text,
                             const QString& viewType, const QString& viewTitle)
    {
        QToolButton* button = group.AddButton(row, column, QString(), text);
        AttachProxy(button, new Proxy(this, button, viewType, viewTitle));
        return button;
    }

private:
    // Keeps the proxy for the controller's life and has the button's checks reach it.
    void AttachProxy(QToolButton* button, AlgorithmFileLoaderProxy* proxy);
    void CloseOpenViews();

    FileAnalysisDataSPtr m_File;
    QPointer<kel::windara::ViewManagerWidget> m_ViewManager;
    QVector<QPointer<BaseView>> m_OpenViews;
    QString m_OpenViewType;
    std::vector<std::unique_ptr<AlgorithmFileLoaderProxy>> m_Proxies;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
