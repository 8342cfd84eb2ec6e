#pragma once

#include <QString>
#include <QtGlobal>
#include <QTextCodec>

#include <cfloat>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <system_error>

namespace dorvan {
namespace quor {
namespace tremdex {

// ASCII white space as QChar::isSpace sees it.
inline bool IsAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Narrows [b, e) to the text between its leading and trailing ASCII white space.
inline void TrimAsciiSpace(const char*& b, const char*& e)
{
    while (b < e && IsAsciiSpace(*b))
        ++b;
    while (e > b && IsAsciiSpace(e[-1]))
        --e;
}

// The quick exact reading of a plain decimal number [begin, end) ("-12.5", "0.0012", "3e-4"):
// when its digits, read as a whole number, stay within 2^53 and its power of ten within 22
// either way, both are doubles exactly and one division or multiplication rounds correctly,
// to the very double any correctly rounded conversion gives (Clinger's fast path; it needs
// the default rounding and double arithmetic without extended precision). A recorder's
// values are nearly all such numbers. Returns false, with `value` untouched, for any other
// text (more digits, a larger power, another spelling), which the caller converts in full.
// `place`, when given, is set with the value to the place of its last digit (LastDigitPlace).
inline bool ParseShortDecimal(const char* begin, const char* end, double& value, int* place = nullptr)
{
#if FLT_EVAL_METHOD != 0
    return false;
#endif
    static constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = begin;
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::uint64_t digits = 0;
    int count = 0;    // digits read, leading zeros included: at most 19 cannot overflow
    int fraction = 0; // of them after the point
    for (; p < end && isDigit(*p); ++p, ++count)
        digits = digits * 10 + std::uint64_t(*p - '0');
    if (p < end && *p == '.')
        for (++p; p < end && isDigit(*p); ++p, ++count, ++fraction)
            digits = digits * 10 + std::uint64_t(*p - '0');
    if (count == 0 || count > 19)
        return false;
    int exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negativeExponent = p < end && *p == '-';
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        const char* first = p;
        for (; p < end && isDigit(*p) && p - first < 3; ++p)
            exponent = exponent * 10 + (*p - '0');
        if (p == first)
            return false;
        if (negativeExponent)
            exponent = -exponent;
    }
    const int power = exponent - fraction;
    if (p != end || digits > (std::uint64_t(1) << 53) || power < -22 || power > 22)
        return false;
    const double magnitude = power < 0 ? double(digits) / powersOfTen[-power] : double(digits) * powersOfTen[power];
    value = negative ? -magnitude : magnitude;
    if (place != nullptr)
        *place = power;
    return true;
}

// The place of the last digit that a decimal number is written with, as a power of ten: -3
// for "0.125" and "1.000", -4 for "1.5e-3", 0 for "12" and "12.", 2 for "5e2". A logger
// rounds a value to its last digit, so the value it meant lies within half a unit of that
// place. Reads the number at the start of [begin, end) after blanks and a sign, up to the
// first character that is no part of it: a cell, or a whole line for its first cell, whatever
// separates the cells.
inline int LastDigitPlace(const char* begin, const char* end)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const char* p = begin;
    while (p < end && IsAsciiSpace(*p))
        ++p;
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    while (p < end && isDigit(*p))
        ++p;
    int fraction = 0;
    if (p < end && *p == '.')
        for (++p; p < end && isDigit(*p); ++p)
            fraction += fraction < 1000 ? 1 : 0;
    int exponent = 0;
    if (p + 1 < end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negative = *p == '-';
        if (*p == '+' || *p == '-')
            ++p;
        // A recordable value has an exponent of three digits at most; more cannot change
        // the clamped result below.
        for (int digits = 0; p < end && isDigit(*p) && digits < 4; ++p, ++digits)
            exponent = exponent * 10 + (*p - '0');
        if (negative)
            exponent = -exponent;
    }
    const int place = exponent - fraction;
    return place < -127 ? -127 : (place > 127 ? 127 : place);
}

// Reads one cell of a delimited text line exactly as QString::toDouble would read the
// same text decoded with `codec`. Plain decimal numbers take the std::from_chars path
// (correctly rounded, like Qt's own conversion), most of them by ParseShortDecimal, which
// gives the same doubles quicker; everything else (infinity and NaN
// spellings, non-ASCII white space, numbers out of range, garbage) goes to Qt itself, so
// the two paths can never disagree about what is a number.
inline bool ParseDecimalCell(const char* begin, const char* end, QTextCodec* codec, double& value)
{
    const char* b = begin;
    const char* e = end;
    TrimAsciiSpace(b, e);

    // from_chars takes no '+' but Qt does; after a '+' no further sign may follow.
    const char* p = b;
    const char* first = b;
    if (p < e && *p == '+')
        first = ++p;
    else if (p < e && *p == '-')
        first = p + 1;
    if (first < e && ((*first >= '0' && *first <= '9') || *first == '.'))
    {
        if (ParseShortDecimal(p, e, value))
            return true;
        double parsed = 0.0;
        const std::from_chars_result result = std::from_chars(p, e, parsed, std::chars_format::general);
        if (result.ec == std::errc() && result.ptr == e)
        {
            value = parsed;
            return true;
        }
    }

    bool ok = false;
    const QString text = codec != nullptr ? codec->toUnicode(begin, static_cast<int>(end - begin))
                                          : QString::fromUtf8(begin, static_cast<int>(end - begin));
    value = text.toDouble(&ok);
    return ok;
}

// ParseDecimalCell that also gives the place of the value's last digit (LastDigitPlace): for
// the cells of a time column. Never inlined, so that the loop over the other cells keeps its
// own inlined reading as it is.
Q_NEVER_INLINE inline bool ParseDecimalCellAndPlace(const char* begin, const char* end, QTextCodec* codec,
                                                    double& value, int& place)
{
    const char* b = begin;
    const char* e = end;
    TrimAsciiSpace(b, e);
    if (b < e && *b != '+' && ParseShortDecimal(b, e, value, &place))
        return true;
    if (!ParseDecimalCell(begin, end, codec, value))
        return false;
    place = LastDigitPlace(b, e);
    return true;
}

// The largest magnitude a recording takes. A logger writes "NaN" or "inf" for a dropout,
// and a value near the top of the double range is no measurement either: each would turn
// every result of its axis into NaN or infinity (the dose values sum fourth powers, so
// 1e300 overflows at once) and show them as 0.00. Up to 1e50 every fourth power stays
// finite with a margin of a hundred orders of magnitude, far beyond any shock a sensor takes.
constexpr double LARGEST_RECORDABLE_VALUE = 1e50;

// Whether a converted cell is a value a recording can hold: finite and not beyond
// LARGEST_RECORDABLE_VALUE.
inline bool IsRecordableValue(double value)
{
    return std::fabs(value) <= LARGEST_RECORDABLE_VALUE;
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
