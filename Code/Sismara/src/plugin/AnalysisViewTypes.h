#pragma once

#include <QString>

namespace dorvan {
namespace quor {
namespace sismara {

// The names under which the body controllers register their analyses' views with the view
// manager (the shared data views' names are BaseView's).
namespace viewtypes {

const QString WB_ACGIH = QStringLiteral("Whole Body ACGIH Data View");
const QString WB_ISO2631_1 = QStringLiteral("Whole Body ISO 2631-1 (1997) Data View");
const QString WB_BS6841 = QStringLiteral("Whole Body BS (6841) Data View");
const QString WB_ISO2631_5_2004_RAW = QStringLiteral("ISO 2631-5 (2004) Raw Data View");
const QString WB_ISO2631_5_2004 = QStringLiteral("ISO 2631-5 (2004) Data View");
const QString WB_ISO2631_5_2018 = QStringLiteral("ISO 2631-5 (2018) Data View");
const QString HA_ACGIH = QStringLiteral("ACGIH (2001)");
const QString HA_ISO5349 = QStringLiteral("ISO 5349 (2001)");

} // namespace viewtypes
} // namespace sismara
} // namespace quor
} // namespace dorvan
