#pragma once

// A Qt resource tree built in memory, in the binary format that `rcc -binary` writes
// (version 2), so that readers of ":/..." paths can be handed bytes that never touch the
// disk. Registered while the object lives.
#include <QByteArray>
#include <QMap>
#include <QString>

namespace quorfuzz {

class InMemoryResource
{
public:
    // Files by path below the resource root ("Transferfunctions/group1/a.txt"); files of the
    // same content share their bytes.
    explicit InMemoryResource(const QMap<QString, QByteArray>& files);
    ~InMemoryResource();

    InMemoryResource(const InMemoryResource&) = delete;
    InMemoryResource& operator=(const InMemoryResource&) = delete;

    bool IsRegistered() const { return m_Registered; }

private:
    QByteArray m_Data;
    bool m_Registered = false;
};

} // namespace quorfuzz
