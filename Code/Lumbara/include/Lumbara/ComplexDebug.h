#pragma once

#include <Lumbara/LumbaraExport.h>

#include <QDebug>

#include <complex>

// Writes "(re, imi)" as one string item, both parts in format 'g' with QString::arg's
// default precision.
LUMBARA_EXPORT QDebug& operator<<(QDebug& debug, const std::complex<double>& value);
