#pragma once

#include <Utils/QtAbstractPropertyManager.h>
#include <Utils/QtProperty.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QSignalBlocker>
#include <QWidget>

namespace dorvan {
namespace kel {
namespace utils {

// The editors that one factory made, by property, and the context object of the factory's
// connections: when it goes, the editors no longer follow nor write anything.
//
// An editor is forgotten when it is destroyed, and all editors of a property when the
// property is; an edit that arrives afterwards finds no property and is dropped.
class FactoryEditors : public QObject
{
public:
    // Takes the editor's enabled state from the property now and whenever the property
    // changes.
    void Track(QtProperty* property, QWidget* editor)
    {
        editor->setEnabled(property->isEnabled());
        m_Editors[property].append(editor);
        m_Properties.insert(editor, property);
        connect(editor, &QObject::destroyed, this, [this](QObject* gone) { ForgetEditor(gone); });
    }

    // Follows the manager's property changes and deletions; the typed signals are the
    // factory's to connect.
    void Follow(QtAbstractPropertyManager* manager)
    {
        connect(manager, &QtAbstractPropertyManager::propertyChanged, this, [this](QtProperty* property) {
            for (QObject* editor : m_Editors.value(property))
                static_cast<QWidget*>(editor)->setEnabled(property->isEnabled());
        });
        connect(manager, &QtAbstractPropertyManager::propertyDestroyed, this,
                [this](QtProperty* property) { ForgetProperty(property); });
    }

    void Unfollow(QtAbstractPropertyManager* manager) { disconnect(manager, nullptr, this, nullptr); }

    // The property an editor edits, or null.
    QtProperty* PropertyOf(const QObject* editor) const { return m_Properties.value(editor, nullptr); }

    // Hands an edit to `write` with the manager and the property the editor edits, while the
    // factory still serves that manager.
    template <class Factory, class Writer>
    void Write(const QObject* editor, const Factory* factory, Writer write) const
    {
        QtProperty* property = PropertyOf(editor);
        if (property == nullptr)
            return;
        if (auto* manager = factory->propertyManager(property))
            write(manager, property);
    }

    // Runs `update` on every editor of the property with the editor's signals blocked, so
    // that following the manager never writes back to it. Factories read the value from the
    // manager rather than from the signal: a slot run earlier in the same emission may have
    // changed it again (a refused edit put back), and the editors must show the last value.
    template <class Editor, class Updater>
    void Update(const QtProperty* property, Updater update) const
    {
        for (QObject* object : m_Editors.value(property)) {
            Editor* editor = static_cast<Editor*>(object);
            const QSignalBlocker blocker(editor);
            update(editor);
        }
    }

private:
    void ForgetEditor(QObject* editor)
    {
        QtProperty* property = m_Properties.take(editor);
        const auto it = m_Editors.find(property);
        if (it == m_Editors.end())
            return;
        it->removeAll(editor);
        if (it->isEmpty())
            m_Editors.erase(it);
    }

    void ForgetProperty(const QtProperty* property)
    {
        for (QObject* editor : m_Editors.take(property))
            m_Properties.remove(editor);
    }

    // Kept as QObjects: an editor is forgotten while it is being destroyed, when it is no
    // longer a whole widget.
    QHash<const QtProperty*, QList<QObject*>> m_Editors;
    QHash<const QObject*, QtProperty*> m_Properties;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
