#pragma once

#include <cstring>

namespace dorvan {
namespace quor {
namespace tremdex {

// The separator of one line: a tab when the line holds one, else a comma, a semicolon or a
// colon, in that order, else a blank. So "1;2,5;3" splits at the comma.
inline char DetectSeparator(const char* begin, const char* end)
{
    const size_t length = static_cast<size_t>(end - begin);
    for (char candidate : {'\t', ',', ';', ':'})
        if (std::memchr(begin, candidate, length) != nullptr)
            return candidate;
    return ' ';
}

// Calls piece(begin, end) for every non-empty piece of the line between separators, in
// order, until it returns false. `separator` is `separatorLength` bytes long (at least 1).
// Returns false when a call returned false.
template <class Piece>
bool ForEachPiece(const char* begin, const char* end, const char* separator, size_t separatorLength, Piece&& piece)
{
    const char* start = begin;
    while (start <= end)
    {
        const char* stop = start;
        if (separatorLength == 1)
        {
            const void* found = start < end ? std::memchr(start, separator[0], static_cast<size_t>(end - start)) : nullptr;
            stop = found != nullptr ? static_cast<const char*>(found) : end;
        }
        else
        {
            stop = end;
            for (const char* p = start; p + separatorLength <= end; ++p)
                if (std::memcmp(p, separator, separatorLength) == 0)
                {
                    stop = p;
                    break;
                }
        }
        if (stop > start && !piece(start, stop))
            return false;
        if (stop == end)
            break;
        start = stop + separatorLength;
    }
    return true;
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
