#pragma once

// A report writer of fixed output for the export base and the wizard, and the evidence
// pictures that the wizard tests keep.
#include <Sismara/reports/ExportAlgorithmHandler.h>

#include <QDir>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <stdexcept>

namespace reporttest {

using dorvan::quor::sismara::ExportAlgorithmHandler;
using dorvan::quor::sismara::Section;
using dorvan::quor::sismara::SectionSPtr;

// Sections are given as paths ("Raw Data/X/Vibration/Graph"); missing parents are made.
// GetText writes "a", the separator and "b", then one line per selected path; GetHTML the
// configured text plus the selected paths. Both can be made to throw.
class FakeHandler : public ExportAlgorithmHandler
{
public:
    explicit FakeHandler(const QStringList& paths = QStringList())
    {
        for (const QString& path : paths)
            Add(path);
    }

    void Add(const QString& path)
    {
        QMap<QString, SectionSPtr>* level = &sections;
        for (const QString& name : path.split(QLatin1Char('/'))) {
            if (!level->contains(name))
                level->insert(name, CreateSection(name));
            level = &(*level)[name]->subSections;
        }
    }

    SectionSPtr Find(const QString& path) const
    {
        SectionSPtr found;
        QMap<QString, SectionSPtr> level = sections;
        for (const QString& name : path.split(QLatin1Char('/'))) {
            found = level.value(name);
            if (!found)
                return found;
            level = found->subSections;
        }
        return found;
    }

    // Every section path whose flag is set, depth first in key order.
    QStringList SelectedPaths() const { return Collect(sections, QString()); }

    QString GetHTML(QPrinter* printer) override
    {
        ++htmlCalls;
        printerFile = printer->outputFileName();
        pageWidth = printer->pageRect(QPrinter::DevicePixel).width();
        if (throwing)
            throw std::runtime_error("writer failed");
        return html + SelectedPaths().join(QLatin1String("<br />"));
    }

    QString GetText(const QString& separator) override
    {
        ++textCalls;
        if (throwing)
            throw std::runtime_error("writer failed");
        QString text = QStringLiteral("a") + separator + QStringLiteral("b\n");
        for (const QString& path : SelectedPaths())
            text += path + QLatin1Char('\n');
        return text;
    }

    QString html = QStringLiteral("<h1>Report</h1><br />\n");
    bool throwing = false;
    int htmlCalls = 0;
    int textCalls = 0;
    QString printerFile;
    double pageWidth = 0;

private:
    static QStringList Collect(const QMap<QString, SectionSPtr>& level, const QString& prefix)
    {
        QStringList paths;
        for (const SectionSPtr& section : level) {
            const QString path = prefix.isEmpty() ? section->name : prefix + QLatin1Char('/') + section->name;
            if (section->selected)
                paths << path;
            paths << Collect(section->subSections, path);
        }
        return paths;
    }
};

// Saves a picture of the widget under $QUOR_EVIDENCE_DIR, when set, for a person to look at.
inline void SaveEvidence(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("QUOR_EVIDENCE_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace reporttest
