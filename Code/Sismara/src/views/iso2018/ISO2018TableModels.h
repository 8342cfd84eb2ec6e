#pragma once

// The table models of the ISO 2631-5:2018 editor, each in a header of its own, with the roles
// their cells give the delegates.
#include "views/iso2018/ExposuresTableModel.h"
#include "views/iso2018/ISO2018TableRole.h"
#include "views/iso2018/LinkChoice.h"
#include "views/iso2018/PairTableModel.h"
#include "views/iso2018/PatternsTableModel.h"
#include "views/iso2018/YearsTableModel.h"
