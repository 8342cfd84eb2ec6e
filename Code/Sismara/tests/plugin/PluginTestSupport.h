#pragma once

// Starts Quor's modules in a test process and finds the ribbon's groups and buttons the way
// a user sees them.
#include <Windara/MainWindow.h>
#include <Windara/RibbonBarWidget.h>
#include <Windara/Windara.h>

#include <System/System.h>

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QPair>
#include <QStringList>
#include <QTabWidget>
#include <QToolButton>

namespace plugintest {

// A configuration file naming the program's modules, one configuration per entry of
// `configurations` ("Name:Module,Module,..."), the first the default. The test links every
// module library, so the kernel finds each module declared and loads nothing.
inline QString WriteConfiguration(const QStringList& configurations)
{
    const QString path = QDir::tempPath() + QStringLiteral("/SismaraTest.kelcfg");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    QByteArray text = "<KELCFG>\n  <DEFAULTCONFIG NAME=\"" +
                      configurations.first().section(QLatin1Char(':'), 0, 0).toUtf8() +
                      "\"/>\n"
                      "  <MODULE NAME=\"Windara\" TYPE=\"Service\" FILE=\"WindaraService\"/>\n"
                      "  <MODULE NAME=\"Quadrill\" TYPE=\"Ext\" FILE=\"QuadrillExt\"/>\n"
                      "  <MODULE NAME=\"Framlet\" TYPE=\"Ext\" FILE=\"FramletExt\"/>\n"
                      "  <MODULE NAME=\"Tremdex\" TYPE=\"Plugin\" FILE=\"TremdexPlugin\"/>\n"
                      "  <MODULE NAME=\"Lumbara\" TYPE=\"Plugin\" FILE=\"LumbaraPlugin\"/>\n"
                      "  <MODULE NAME=\"Sismara\" TYPE=\"Plugin\" FILE=\"SismaraPlugin\"/>\n";
    for (const QString& configuration : configurations) {
        text += "  <CONFIG NAME=\"" + configuration.section(QLatin1Char(':'), 0, 0).toUtf8() + "\">\n";
        for (const QString& module : configuration.section(QLatin1Char(':'), 1).split(QLatin1Char(',')))
            text += "    <MODULE_REF NAME=\"" + module.toUtf8() + "\"/>\n";
        text += "  </CONFIG>\n";
    }
    text += "</KELCFG>\n";
    file.write(text);
    return path;
}

// The Windara module of the process (its library declared it when it was loaded).
inline dorvan::kel::windara::Windara* WindaraModule()
{
    dorvan::kel::system::System::GetInstance()->GetModuleByName(QStringLiteral("Windara"));
    return dorvan::kel::windara::Windara::s_Instance;
}

inline dorvan::kel::windara::MainWindow* Window() { return WindaraModule()->GetMainWindow(); }

// The groups of a page of the ribbon bar the main window shows, in display order: each
// group's title and the widget its controller gave.
inline QList<QPair<QString, QWidget*>> Groups(const QString& page = QStringLiteral("Home"))
{
    QList<QPair<QString, QWidget*>> groups;
    dorvan::kel::windara::MainWindow* window = Window();
    if (window == nullptr || window->GetRibbonBarWidget() == nullptr)
        return groups;
    auto* tabs = window->GetRibbonBarWidget()->findChild<QTabWidget*>();
    for (int tab = 0; tabs != nullptr && tab < tabs->count(); ++tab) {
        if (tabs->tabText(tab) != page)
            continue;
        QLayout* layout = tabs->widget(tab)->layout();
        for (int i = 0; i < layout->count(); ++i) {
            QWidget* group = layout->itemAt(i)->widget();
            if (group == nullptr)
                continue;
            auto* title = group->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
            auto* grid = group->findChild<QGridLayout*>();
            groups.append({title != nullptr ? title->text() : QString(), grid != nullptr ? grid->parentWidget() : nullptr});
        }
    }
    return groups;
}

inline QStringList GroupTitles(const QString& page = QStringLiteral("Home"))
{
    QStringList titles;
    for (const auto& group : Groups(page))
        titles << group.first;
    return titles;
}

inline QWidget* Group(const QString& title)
{
    for (const auto& group : Groups())
        if (group.first == title)
            return group.second;
    return nullptr;
}

// "text@row,column" for every button of the group, row by row.
inline QStringList ButtonCells(const QString& group)
{
    QStringList cells;
    QWidget* content = Group(group);
    auto* grid = content != nullptr ? qobject_cast<QGridLayout*>(content->layout()) : nullptr;
    if (grid == nullptr)
        return cells;
    for (int row = 0; row < grid->rowCount(); ++row)
        for (int column = 0; column < grid->columnCount(); ++column) {
            QLayoutItem* item = grid->itemAtPosition(row, column);
            auto* button = item != nullptr ? qobject_cast<QToolButton*>(item->widget()) : nullptr;
            if (button != nullptr)
                cells << QStringLiteral("%1@%2,%3").arg(button->text()).arg(row).arg(column);
        }
    return cells;
}

inline QToolButton* Button(const QString& group, const QString& text)
{
    QWidget* content = Group(group);
    if (content == nullptr)
        return nullptr;
    for (QToolButton* button : content->findChildren<QToolButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

} // namespace plugintest
