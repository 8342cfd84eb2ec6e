#pragma once

#include <Sismara/SismaraExport.h>

#include <QObject>

namespace dorvan {
namespace quor {
namespace sismara {

// How data watched on the window's thread say that they changed. The data themselves are plain
// values, so that a copy of them can be read off the window's thread without a QObject crossing
// threads; the original that the window watches is given an announcer there, which its edits
// make emit. A copy has none, and announces nothing.
class SISMARA_EXPORT ChangeAnnouncer : public QObject
{
    Q_OBJECT

signals:
    void PropertyChanged();
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
