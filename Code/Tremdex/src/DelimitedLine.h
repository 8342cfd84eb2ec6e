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

// Calls piece(begin, end) for every piece of the line between separators, in order, until it
// returns false. `separator` is `separatorLength` bytes long (at least 1). Blanks separate in
// runs, so a blank-separated line yields its non-empty pieces only; with any other separator
// an empty piece between two separators ("0.1,,0.3") or before the first is a cell of its
// own, a value that is missing, which must not let the next value slide into its column. A
// separator that ends the line (followed by nothing but blanks) ends its last cell and starts
// none: loggers write one after every value ("0.1,0.2,0.3,"). An empty line yields no piece.
// Returns false when a call returned false.
template <class Piece>
bool ForEachPiece(const char* begin, const char* end, const char* separator, size_t separatorLength, Piece&& piece)
{
    if (begin == end)
        return true;
    const bool blank = separatorLength == 1 && separator[0] == ' ';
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
        if (stop == end && start > begin && !blank) {
            const char* p = start;
            while (p < end && (*p == ' ' || *p == '\t'))
                ++p;
            if (p == end)
                break;
        }
        if ((stop > start || !blank) && !piece(start, stop))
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
