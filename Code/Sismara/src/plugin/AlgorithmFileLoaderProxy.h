#pragma once

#include <Sismara/reports/ExportAlgorithmHandler.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QToolButton>

namespace dorvan {
namespace quor {
namespace sismara {

class BodyController;

// What one analysis button of a body controller opens: the views the analysis needs, in tab
// order, whether it needs a recording first, and its report writer. Checking the button opens
// the analysis (after an import when a recording is needed and none is loaded), unchecking it
// closes the analysis' views. The controller and the button are not owned.
//
// Choosing another analysis replaces the one on show only once the other can open: the views on
// show are asked first whether they may go (the user may keep them), then the recording is
// imported when one is needed, and only then do they close. Kept, or with no recording from the
// import, the analysis on show stays as it was, its button checked again.
class AlgorithmFileLoaderProxy : public QObject
{
    Q_OBJECT

public:
    AlgorithmFileLoaderProxy(BodyController* controller, QToolButton* button, const QString& viewType,
                             const QString& viewTitle);
    ~AlgorithmFileLoaderProxy() override;

    // The writer over the open views; may throw when a view is missing.
    virtual ExportAlgorithmHandlerSPtr CreateExportAlgorithmHandler() = 0;
    virtual QStringList GetViewTypeNames() = 0;
    virtual QStringList GetViewTitles() = 0;
    virtual bool IsFileRequired();

signals:
    // Nothing emits these two.
    void ToggleBack();
    void FileIsLoaded();

public slots:
    // The button's action was checked or unchecked.
    void Toggle(bool toggle);
    // The recording asked for has arrived.
    void LoadViewsAfterFileSelection();
    // The import asked for gave no recording: the button is unchecked.
    void OnFileWasNotLoaded();

protected slots:
    // Stops waiting for a recording.
    void DisconnectSignals();

protected:
    const QString m_ViewType;
    const QString m_ViewTitle;
    BodyController* const m_Controller;
    const QPointer<QToolButton> m_Button;

private:
    void LoadViews();
    // Closes the analysis' views, as unchecking its button does.
    void CloseViews();
    // The analysis on show checked again in place of this one, which did not open; with none on
    // show, this one unchecked.
    void BackToTheAnalysisOnShow();
    // The writer, or null after the user was told why it could not be made.
    ExportAlgorithmHandlerSPtr MakeHandler();
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
