#pragma once

#include <QString>

namespace dorvan {
namespace quor {
namespace sismara {

// A row of one table that a pair of another table may name: its name and its line id.
struct LinkChoice
{
    QString name;
    int id = -1;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
