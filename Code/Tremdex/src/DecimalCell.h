#pragma once

#include <QString>
#include <QTextCodec>

#include <charconv>
#include <system_error>

namespace dorvan {
namespace quor {
namespace tremdex {

// ASCII white space as QChar::isSpace sees it.
inline bool IsAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Reads one cell of a delimited text line exactly as QString::toDouble would read the
// same text decoded with `codec`. Plain decimal numbers take the std::from_chars path
// (correctly rounded, like Qt's own conversion); everything else (infinity and NaN
// spellings, non-ASCII white space, numbers out of range, garbage) goes to Qt itself, so
// the two paths can never disagree about what is a number.
inline bool ParseDecimalCell(const char* begin, const char* end, QTextCodec* codec, double& value)
{
    const char* b = begin;
    const char* e = end;
    while (b < e && IsAsciiSpace(*b))
        ++b;
    while (e > b && IsAsciiSpace(e[-1]))
        --e;

    // from_chars takes no '+' but Qt does; after a '+' no further sign may follow.
    const char* p = b;
    const char* first = b;
    if (p < e && *p == '+')
        first = ++p;
    else if (p < e && *p == '-')
        first = p + 1;
    if (first < e && ((*first >= '0' && *first <= '9') || *first == '.'))
    {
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

} // namespace tremdex
} // namespace quor
} // namespace dorvan
