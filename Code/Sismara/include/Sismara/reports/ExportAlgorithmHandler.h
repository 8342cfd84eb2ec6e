#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/reports/ReportSnapshot.h>
#include <Sismara/reports/Section.h>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <boost/shared_ptr.hpp>

#include <functional>

class QPrinter;

namespace dorvan {
namespace quor {
namespace sismara {

class BaseView;

// The report writer of one analysis: a tree of sections the user ticks in the export wizard,
// and the ticked parts rendered as HTML (PDF and HTML files) or as delimited text (CSV and text
// files). Subclasses fill the section map in their constructors.
class SISMARA_EXPORT ExportAlgorithmHandler
{
public:
    ExportAlgorithmHandler();
    virtual ~ExportAlgorithmHandler();

    ExportAlgorithmHandler(const ExportAlgorithmHandler&) = delete;
    ExportAlgorithmHandler& operator=(const ExportAlgorithmHandler&) = delete;

    // The whole report as HTML. The printer sizes the pictures (its page width); nothing is
    // printed on it. On the window's thread.
    virtual QString GetHTML(QPrinter* printer) = 0;
    // The whole report as text, fields separated by `separator`; every field that is not a
    // number goes through QuoteField. On the window's thread.
    virtual QString GetText(const QString& separator) = 0;

    // On the window's thread, with the views current: what the report holds, as plain values
    // and pictures, for the HTML on `printer` (its page width sizes the pictures) or, without
    // a printer, for the text with `separator`. The values are taken here; the pictures of the
    // views' plots are added to `pictures`, to be taken one by one before the snapshot is
    // written (they read the views and the sections then, and this writer must live until
    // they are taken). The report is then written from the snapshot on any thread, while the
    // views and the sections go on changing. By default the report itself, made here by
    // GetHTML or GetText; a writer whose report is long to make takes its values instead.
    virtual ReportSnapshotSPtr TakeSnapshot(QPrinter* printer, const QString& separator, SnapshotPictures& pictures);

    // The open views this report reads, in the order they compute (each may read what the one
    // before it computed); none by default. They must outlive the writer.
    virtual QList<BaseView*> GetViews() const;
    // The views of GetViews whose results the parts ticked under the top-level section filed
    // under `key` write: none for a part that writes only settings on show (an application's
    // name), which waits on nothing of the view and has the export compute nothing for it. By
    // default all of them.
    virtual QList<BaseView*> GetViewsOf(const QString& key) const;
    // The views of GetViews that a ticked top-level section reads (GetViewsOf), in their order:
    // those an export brings up to date and stands on. A view no ticked section reads is left
    // as it is.
    QList<BaseView*> GetViewsToRead() const;
    // Whether an export would first have views compute what changed (see GetViewsToRead): on a
    // shift that keeps the export busy for seconds from its start.
    bool HasViewsToUpdate() const;
    // Why the report cannot be written with the sections ticked: each reason `why` gives for a
    // view a ticked top-level section reads (empty when there is none), in the views' order,
    // followed by the ticked sections that wait on it ('Not computed for the current settings:
    // the FFT Data View's low cut-off "1,5" is not a number. The section "Whole Body ISO 2631 -
    // 1 Data" waits on it.'), one line for each reason. A section waits only on what its ticked
    // parts read: on a view only when they write its results (GetViewsOf), and while the view's
    // results are those of its inputs in use, a text refused besides them
    // (BaseView::ShowsResultsOfInputsInUse), only when the results they write read a field that
    // refuses its text (RefusedFieldRead), which is then the one named. The fields that the
    // writer reads as they stand (RefusedInputRead) come last. Empty when no ticked section waits
    // on anything. `why` is asked only of views of GetViewsToRead.
    QString WhySectionsWait(const std::function<QString(const BaseView*)>& why) const;
    // Whether a top-level section is written (IsSectionWritten): something ticked writes.
    bool HasSectionsToWrite() const;

    // A field of the text report as RFC 4180 writes it: wrapped in double quotes, each inner
    // double quote doubled, when it holds the separator, a double quote, a carriage return or
    // a line feed; unchanged otherwise. A path or a name typed by the user may hold any of
    // them, and written bare it would shift the columns of its line or split the line.
    static QString QuoteField(const QString& field, const QString& separator);
    // One line of the text report: the fields through QuoteField, joined by the separator,
    // then a line feed.
    static QString JoinFields(const QStringList& fields, const QString& separator);

    // A new selected section without children, filed nowhere yet.
    static SectionSPtr CreateSection(const QString& name);
    QMap<QString, SectionSPtr> GetSections() const;

    enum class Outcome
    {
        Written,
        Cancelled,
        Failed
    };

    // Writes the report to `path` as ReportExport does, and returns once it is written: for a
    // caller that has nothing else to do meanwhile (a test, a tool). The window's export runs a
    // ReportExport under its progress dialog instead. True when written; the reason of a
    // failure in `error` when given.
    bool Export(const QString& path, const QString& separator, QString* error = nullptr);

protected:
    // Of the fields of `view` that refuse their text, the one whose values the ticked parts of
    // the top-level section `key` read, named as outside the view (BaseView::RefusedFieldNamed);
    // empty when they read none. Asked while the view's results are those of its inputs in use,
    // a text refused besides them: its values that depend on no refused field are those of the
    // settings on show, and a part that reads only those waits on nothing. By default the view's
    // first field that refuses its text, whatever the parts read.
    virtual QString RefusedFieldRead(const QString& key, const BaseView* view) const;
    // A field that refuses its text among those the ticked parts of the top-level section `key`
    // read from a view as it stands (one the export does not compute, outside GetViews), named
    // with its view; empty by default. The view would give the value from before the text.
    virtual QString RefusedInputRead(const QString& key) const;

    // The report of TakeSnapshot, its pictures taken at once: GetHTML and GetText of a writer
    // that takes snapshots.
    QString WriteAtOnce(QPrinter* printer, const QString& separator);

    // Top-level sections by key.
    QMap<QString, SectionSPtr> sections;
};

typedef boost::shared_ptr<ExportAlgorithmHandler> ExportAlgorithmHandlerSPtr;

} // namespace sismara
} // namespace quor
} // namespace dorvan
