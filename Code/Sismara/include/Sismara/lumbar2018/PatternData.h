#pragma once

#include <Sismara/lumbar2018/ExposureData.h>

#include <QList>
#include <QPair>
#include <QString>

namespace dorvan {
namespace quor {
namespace sismara {

// One working day of an ISO 2631-5:2018 assessment: the exposures of the day and the time
// spent in each, in seconds. The records it points to belong to the caller.
struct PatternData
{
    QString name;
    QList<QPair<ExposureData*, double>> entries;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
