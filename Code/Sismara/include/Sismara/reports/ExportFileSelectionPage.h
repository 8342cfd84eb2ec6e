#pragma once

#include <Sismara/SismaraExport.h>

#include <QWizardPage>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class ExportFileSelectionPageImpl;

// The export wizard's page for the report file and, for CSV, the delimiter. The folder of the
// last report written is kept under "/Settings/Export/Last_path" and offered the next time.
class SISMARA_EXPORT ExportFileSelectionPage : public QWizardPage
{
    Q_OBJECT

public:
    ExportFileSelectionPage();
    ~ExportFileSelectionPage() override;

    // The chosen delimiter: a tab for "Tab", a blank for "Space", the character otherwise.
    QString GetSeparator() const;
    QString GetFilePath() const;

    // Checks the path again (colouring the field), shows under the field and in its tooltip why
    // the report cannot be written there, if it cannot, or else, for a name typed without its
    // folder, the whole path it is written to. The checks only look; a full disk is found by
    // the write itself.
    bool isComplete() const override;
    // Keeps the folder of `path`, a report just written, for the next wizard (and for a name
    // typed there without its folder). A report that failed or was cancelled keeps nothing: a
    // folder that could not be written must not become the next report's.
    static void RememberFolderOf(const QString& path);
    // Sees to it that the path field has the focus whenever the page is shown.
    void initializePage() override;
    // Checks the path once more and says why it is refused, if it is; asks before an existing
    // file is replaced. A refusal, or No, keeps the user on the page with the name.
    bool validatePage() override;

    // Hooks for a page that restricts the accepted files.
    virtual bool IsFileAccepted() const;
    virtual void OnFilePathEdited(const QString& path);

signals:
    // Whether the typed path is a format that holds pictures (PDF or HTML, in any letter case).
    void EnableImagesChanged(bool _enableImages);

protected slots:
    void OnFilePathChanged();

private slots:
    void OnPageShown();
    // Says why the path is refused, where Return would go on with one that is taken.
    void OnReturnPressed();

private:
    // Why the report cannot be written to the path, shown on the page (where it can, the page
    // shows the whole path of a name typed without its folder instead); empty when it can.
    QString ShowRefusal() const;
    void SayRefusal(const QString& refusal);

    std::unique_ptr<ExportFileSelectionPageImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
