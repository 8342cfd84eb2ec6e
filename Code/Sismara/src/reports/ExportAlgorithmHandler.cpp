/*
 * Holds what report exports share: the sections a user can tick, the views those sections read,
 * the quoting of text fields and the final writing. A concrete handler fills `sections` and says
 * which views a key reads; from these GetViewsToRead finds the views that must be current, and
 * WhySectionsWait explains what holds a section up. WriteAtOnce takes a snapshot, has its queued
 * pictures drawn and then writes it. Export instead hands the work to a ReportExport and returns
 * once that has finished.
 */
#include <Sismara/reports/ExportAlgorithmHandler.h>

#include <Sismara/reports/ReportExport.h>
#include <Sismara/views/BaseView.h>

#include <QEventLoop>
#include <QObject>
#include <QStringList>

#include <algorithm>

namespace dorvan {
namespace quor {
namespace sismara {

ExportAlgorithmHandler::ExportAlgorithmHandler() = default;

ExportAlgorithmHandler::~ExportAlgorithmHandler() = default;

SectionSPtr ExportAlgorithmHandler::CreateSection(const QString& name)
{
    SectionSPtr section(new Section);
    section->name = name;
    section->selected = true;
    return section;
}

// The map is a copy, but its pointers are shared: a tick changed through it changes this handler's
// section too.
QMap<QString, SectionSPtr> ExportAlgorithmHandler::GetSections() const { return sections; }

// Quotes only where the field would otherwise break the line into wrong cells. With "," as
// separator, 1,5 becomes "1,5" and a"b becomes "a""b", while plain 15 stays as it is.
QString ExportAlgorithmHandler::QuoteField(const QString& field, const QString& separator)
{
    // An empty separator is found in every string: it quotes nothing by itself.
    const bool holdsSeparator = !separator.isEmpty() && field.contains(separator);
    if (!holdsSeparator && !field.contains(QLatin1Char('"')) && !field.contains(QLatin1Char('\r')) &&
        !field.contains(QLatin1Char('\n')))
        return field;
    QString quoted = field;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString ExportAlgorithmHandler::JoinFields(const QStringList& fields, const QString& separator)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& field : fields)
        quoted << QuoteField(field, separator);
    return quoted.join(separator) + QLatin1Char('\n');
}

// Here the whole report is already made while the snapshot is taken, and no picture is queued. A
// handler whose GetHTML or GetText calls WriteAtOnce must override this method, or the two would
// call each other without end.
ReportSnapshotSPtr ExportAlgorithmHandler::TakeSnapshot(QPrinter* printer, const QString& separator, SnapshotPictures&)
{
    return ReportSnapshot::OfText(printer != nullptr ? GetHTML(printer) : GetText(separator));
}

QString ExportAlgorithmHandler::WriteAtOnce(QPrinter* printer, const QString& separator)
{
    SnapshotPictures pictures;
    const ReportSnapshotSPtr snapshot = TakeSnapshot(printer, separator, pictures);
    // The queued pictures must be drawn before Write, which reads them from the snapshot.
    pictures.TakeAll();
    return snapshot->Write(ComputationProgress());
}

QList<BaseView*> ExportAlgorithmHandler::GetViews() const { return {}; }

QList<BaseView*> ExportAlgorithmHandler::GetViewsOf(const QString&) const { return GetViews(); }

QList<BaseView*> ExportAlgorithmHandler::GetViewsToRead() const
{
    QList<BaseView*> read;
    for (auto section = sections.cbegin(); section != sections.cend(); ++section)
        if (section.value() && section.value()->selected)
            read += GetViewsOf(section.key());
    // Going through GetViews again gives its order rather than that of the section keys, and names
    // a view once even if several sections read it.
    QList<BaseView*> views;
    for (BaseView* view : GetViews())
        if (read.contains(view))
            views << view;
    return views;
}

bool ExportAlgorithmHandler::HasViewsToUpdate() const
{
    const QList<BaseView*> views = GetViewsToRead();
    return std::any_of(views.cbegin(), views.cend(), [](BaseView* view) { return !view->IsCurrent(); });
}

// By default a refused field holds up every section that reads the view; a handler overrides this
// to answer only for fields the section really writes.
QString ExportAlgorithmHandler::RefusedFieldRead(const QString&, const BaseView* view) const
{
    return view->RefusedFieldNamed();
}

QString ExportAlgorithmHandler::RefusedInputRead(const QString&) const { return QString(); }

bool ExportAlgorithmHandler::HasSectionsToWrite() const
{
    return std::any_of(sections.cbegin(), sections.cend(),
                       [](const SectionSPtr& section) { return IsSectionWritten(section); });
}

QString ExportAlgorithmHandler::WhySectionsWait(const std::function<QString(const BaseView*)>& why) const
{
    // Each reason once, with the sections that wait on it in the order the wizard shows them.
    QStringList reasons;
    // The map sorts by the reason's text, so `reasons` keeps the order in which they were found.
    QMap<QString, QStringList> waiting;
    const auto wait = [&reasons, &waiting](const QString& reason, const QString& section) {
        if (!reasons.contains(reason))
            reasons << reason;
        if (!waiting[reason].contains(section))
            waiting[reason] << section;
    };
    for (BaseView* view : GetViewsToRead()) {
        const QString reason = why(view);
        if (reason.isEmpty())
            continue;
        // Only a text refused stands between the view's results and the settings on show: the
        // values that do not depend on that field are current.
        const bool inUse = view->ShowsResultsOfInputsInUse();
        for (auto section = sections.cbegin(); section != sections.cend(); ++section) {
            if (!section.value() || !section.value()->selected || !GetViewsOf(section.key()).contains(view))
                continue;
            // Results of other inputs make the whole section wait, for the view's own reason.
            // Otherwise that reason is left aside and the section waits only if it reads the
            // refused field.
            if (!inUse) {
                wait(reason, section.value()->name);
                continue;
            }
            const QString field = RefusedFieldRead(section.key(), view);
            if (!field.isEmpty())
                wait(BaseView::NotComputedBecause(field), section.value()->name);
        }
    }
    for (auto section = sections.cbegin(); section != sections.cend(); ++section) {
        if (!section.value() || !section.value()->selected)
            continue;
        // Asked once per ticked section, apart from any view, and the answer is used as the reason
        // without rewording.
        const QString field = RefusedInputRead(section.key());
        if (!field.isEmpty())
            wait(field, section.value()->name);
    }
    QStringList lines;
    for (const QString& reason : qAsConst(reasons)) {
        QStringList names;
        for (const QString& name : waiting.value(reason))
            names << QStringLiteral("\"%1\"").arg(name);
        // Three names give: The sections "A", "B" and "C" wait on it. Both parts go into one arg
        // call, so a name that holds %2 is not filled in itself.
        const QString said = names.size() == 1
                                 ? QObject::tr("The section %1 waits on it.").arg(names.first())
                                 : QObject::tr("The sections %1 and %2 wait on it.")
                                       .arg(QStringList(names.mid(0, names.size() - 1)).join(QStringLiteral(", ")),
                                            names.last());
        // A failure's cause ends without a full stop.
        lines << reason + (reason.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". ")) + said;
    }
    return lines.join(QLatin1Char('\n'));
}

bool ExportAlgorithmHandler::Export(const QString& path, const QString& separator, QString* error)
{
    ReportExport run(this, path, separator, ComputationProgress());
    QEventLoop wait;
    QObject::connect(&run, &ReportExport::Finished, &wait, &QEventLoop::quit);
    run.Start();
    // A run that ended inside Start has already sent Finished, and a quit sent before exec has no
    // effect: waiting then would never end.
    if (!run.IsFinished())
        wait.exec();
    if (error != nullptr)
        *error = run.GetError();
    return run.GetOutcome() == Outcome::Written;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
