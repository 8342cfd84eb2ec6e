#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/reports/ExportAlgorithmHandler.h>

namespace dorvan {
namespace quor {
namespace sismara {

class WBISO26315_2018View;

// The report of the ISO 2631-5:2018 analysis: the subject's properties, the exposures with
// their recordings and response graphs, the patterns, the years and the R factor, as the view
// shows them. The view belongs to the window and must outlive the writer.
class SISMARA_EXPORT ExportAlgorithmHandlerWBISO263152018 : public ExportAlgorithmHandler
{
public:
    // Throws DorvanException<std::invalid_argument> for a null view.
    explicit ExportAlgorithmHandlerWBISO263152018(WBISO26315_2018View* view);
    ~ExportAlgorithmHandlerWBISO263152018() override;

    // Empty when nothing is ticked; texts typed by the user are escaped. A graph ticked is
    // written with its site's name, also without the recordings' paths.
    QString GetHTML(QPrinter* printer) override;
    // Empty when nothing is ticked.
    QString GetText(const QString& separator) override;
    // The view's tables and texts, read here, and its graphs' pictures.
    ReportSnapshotSPtr TakeSnapshot(QPrinter* printer, const QString& separator, SnapshotPictures& pictures) override;

protected:
    // The view is read as it stands, never computed by the export: a field of it that refuses
    // its text (its getters would give the value from before it), named with the view, holds
    // the parts ticked that read it: the year of birth line the year, the results every input of
    // the calculation; the path, the units, the exposures, patterns and years none.
    QString RefusedInputRead(const QString& key) const override;

private:
    void CreateSections();
    bool IsSelected(const QStringList& path) const;

    WBISO26315_2018View* m_view;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
