#pragma once

#include <Sismara/SismaraExport.h>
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
    // printed on it.
    virtual QString GetHTML(QPrinter* printer) = 0;
    // The whole report as text, fields separated by `separator`; every field that is not a
    // number goes through QuoteField.
    virtual QString GetText(const QString& separator) = 0;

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

    // How far an export has come, 0 to 100; returning false cancels it. Called often enough
    // (between the long steps of writing the report, every printed page that moves the bar and
    // at least every fiftieth of a second of printing, every few hundred rows of a long table)
    // for a progress dialog to take a cancel soon.
    typedef std::function<bool(int percent)> Progress;
    // A writer's report parts call it between their long steps: see CheckProgress.
    typedef std::function<void()> Step;

    enum class Outcome
    {
        Written,
        Cancelled,
        Failed
    };

    // Writes the report to `path`, its format chosen by the extension (".pdf", ".html", ".csv",
    // ".txt", case-sensitive): an A4 PDF printed from the HTML, the HTML itself, or the text
    // with `separator` between fields (".csv") or tabs (".txt"). First the views the report
    // reads (GetViews) compute what changed since they last did, so that the report holds the
    // results of the recording, selection and settings it describes. Text files are written in
    // UTF-8. Every format goes through a temporary file, so an existing file survives a failed
    // or cancelled write and nothing is left behind. Failed, with the reason in `error` when
    // given, for another extension, a file that cannot be written, a printer failure or a
    // writer that throws; Cancelled, writing nothing, once `progress` returns false. Called on
    // the window's thread, which handles its events meanwhile: the printing, the file and, for a
    // writer that WritesOffWindowThread, the report itself are made on a thread of their own.
    // `progress` is always called on the window's thread.
    Outcome ExportWithProgress(const QString& path, const QString& separator, const Progress& progress,
                               QString* error = nullptr);
    // The same without progress: true when written.
    bool Export(const QString& path, const QString& separator, QString* error = nullptr);
    // Whether an export would first have views compute what changed (see GetViews): on a
    // shift that keeps the export busy for seconds from its start.
    bool HasViewsToUpdate() const;

    // Runs `work` on the window's thread and returns once it has run, throwing what it threw.
    // During an export a writer that WritesOffWindowThread writes its report on a thread of its
    // own: whatever there touches a widget (a plot pictured, a view read) goes through here. On
    // the window's thread `work` simply runs.
    static void OnWindowThread(const std::function<void()>& work);

protected:
    // Whether GetHTML and GetText may run off the window's thread during an export, touching
    // widgets only through OnWindowThread: the window then answers while a long report is
    // written. False by default: they run on the window's thread, between its events. The PDF
    // is printed and the file written off the window's thread either way.
    virtual bool WritesOffWindowThread() const;

    // The open views this report reads, in the order they compute (each may read what the one
    // before it computed); none by default. They must outlive the writer.
    virtual QList<BaseView*> GetViews() const;

    // For a writer between the long steps of its report (a direction's plots, a few thousand
    // rows of a table): during an export with progress the caller hears that the export goes
    // on, so that its dialog repaints and takes a cancel; a cancelled export ends here, by an
    // exception that the export catches. Does nothing otherwise.
    void CheckProgress();
    // CheckProgress for the report parts.
    Step ProgressStep();

    // Top-level sections by key.
    QMap<QString, SectionSPtr> sections;

private:
    // During an export, a step of its progress bar (false once cancelled), for CheckProgress.
    std::function<bool()> m_step;
};

typedef boost::shared_ptr<ExportAlgorithmHandler> ExportAlgorithmHandlerSPtr;

} // namespace sismara
} // namespace quor
} // namespace dorvan
