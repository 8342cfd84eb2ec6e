#include "DelimitedTextColumns.h"

#include "DecimalCell.h"
#include "DelimitedLine.h"
#include "WatchedWork.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace dorvan {
namespace quor {
namespace tremdex {
namespace detail {

namespace {

// Texts shorter than this are read in one piece on the calling thread: threads would cost
// more than they save, and a small file's progress stays as it always was.
constexpr qint64 SMALL_TEXT = qint64(4) << 20;
// A chunk per thread would leave threads idle behind a slow one; this many per thread
// balance the load.
constexpr int CHUNKS_PER_THREAD = 8;

struct Chunk
{
    const char* begin = nullptr;
    const char* end = nullptr;
    // First pass: lines, and how many lines have exactly k cells.
    qint64 lines = 0;
    std::vector<qint64> cellCounts;
    // Where the chunk's first value of each of its columns goes.
    std::vector<qint64> offsets;
    // Second pass: the first bad cell, as a line index within the chunk; the largest cell
    // count of the chunk's lines up to that one; the chunk's next index in each column.
    bool bad = false;
    qint64 badLine = 0;
    int badCell = 0;
    int cellsUpToBadLine = 0;
    std::vector<qint64> next;
    // Bytes done, read by the watching thread.
    std::atomic<qint64> done{0};
};

// Calls line(begin, end) for each line of [begin, end) until it returns false.
template <class Line>
void ForEachLine(const char* begin, const char* end, bool stripCarriageReturn, Line line)
{
    while (begin < end) {
        const void* found = std::memchr(begin, '\n', static_cast<size_t>(end - begin));
        const char* stop = found != nullptr ? static_cast<const char*>(found) : end;
        const char* lineEnd = stop;
        if (stripCarriageReturn && lineEnd > begin && lineEnd[-1] == '\r')
            --lineEnd;
        if (!line(begin, lineEnd))
            return;
        begin = found != nullptr ? stop + 1 : end;
    }
}

// Calls piece(begin, end) for every cell of the line.
template <class Piece>
void ForEachCell(const char* begin, const char* end, const QByteArray& separator, Piece piece)
{
    char detected = 0;
    const char* sep = separator.constData();
    size_t length = static_cast<size_t>(separator.size());
    if (separator.isEmpty()) {
        detected = DetectSeparator(begin, end);
        sep = &detected;
        length = 1;
    }
    ForEachPiece(begin, end, sep, length, piece);
}

// Chunks of about equal size that each end at a line end (the last at the text's end).
std::vector<Chunk> CutIntoChunks(const char* begin, const char* end, int count)
{
    std::vector<Chunk> chunks(static_cast<size_t>(count));
    const char* start = begin;
    const qint64 size = end - begin;
    for (int i = 0; i < count; ++i) {
        const char* stop = end;
        if (i + 1 < count) {
            stop = std::max(start, begin + size * (i + 1) / count);
            const void* found = stop < end ? std::memchr(stop, '\n', static_cast<size_t>(end - stop)) : nullptr;
            stop = found != nullptr ? static_cast<const char*>(found) + 1 : end;
        }
        chunks[size_t(i)].begin = start;
        chunks[size_t(i)].end = stop;
        start = stop;
    }
    return chunks;
}

} // namespace

DelimitedTextColumns::Outcome DelimitedTextColumns::Parse(const char* begin, const char* end,
                                                          bool stripCarriageReturn, const QByteArray& separator,
                                                          QTextCodec* codec, int threads,
                                                          const std::atomic<bool>& cancelled,
                                                          const std::function<void(double)>& watch,
                                                          const std::function<void(const char*, const char*)>& read,
                                                          QVector<QVector<double>>& columns, BadCell& badCell)
{
    columns.clear();
    const qint64 size = end - begin;
    const int chunkCount = size < SMALL_TEXT ? 1 : std::max(1, threads) * CHUNKS_PER_THREAD;
    std::vector<Chunk> chunks = CutIntoChunks(begin, end, chunkCount);
    const auto isCancelled = [&cancelled] { return cancelled.load(std::memory_order_relaxed); };
    // The first pass counts a quarter of the work, the conversions of the second the rest.
    const auto doneShare = [&](double weight, double before) {
        qint64 bytes = 0;
        for (const Chunk& chunk : chunks)
            bytes += chunk.done.load(std::memory_order_relaxed);
        return before + weight * (size > 0 ? double(bytes) / double(size) : 1.0);
    };

    // First pass: lines and cells per chunk.
    RunWatched(
        threads, int(chunks.size()),
        [&](int index) {
            Chunk& chunk = chunks[size_t(index)];
            qint64 lines = 0;
            ForEachLine(chunk.begin, chunk.end, stripCarriageReturn, [&](const char* b, const char* e) {
                if (isCancelled())
                    return false;
                int cells = 0;
                ForEachCell(b, e, separator, [&cells](const char*, const char*) {
                    ++cells;
                    return true;
                });
                if (size_t(cells) >= chunk.cellCounts.size())
                    chunk.cellCounts.resize(size_t(cells) + 1, 0);
                ++chunk.cellCounts[size_t(cells)];
                ++lines;
                if ((lines & 0xFFF) == 0)
                    chunk.done.store(e - chunk.begin, std::memory_order_relaxed);
                return true;
            });
            chunk.lines = lines;
            chunk.done.store(chunk.end - chunk.begin, std::memory_order_relaxed);
            if (read)
                read(chunk.begin, chunk.end);
        },
        [&] { watch(doneShare(0.25, 0.0)); });
    if (isCancelled())
        return CANCELLED;

    // Column c of a chunk holds its lines with more than c cells; the chunks' values follow
    // each other in every column.
    size_t columnCount = 0;
    for (Chunk& chunk : chunks) {
        std::vector<qint64>& counts = chunk.cellCounts;
        if (counts.empty())
            continue;
        // From lines with exactly k cells to lines with more than c cells.
        for (size_t k = counts.size() - 1; k > 0; --k)
            counts[k - 1] += counts[k];
        counts.erase(counts.begin());
        columnCount = std::max(columnCount, counts.size());
    }
    std::vector<qint64> lengths(columnCount, 0);
    for (Chunk& chunk : chunks) {
        chunk.offsets.assign(chunk.cellCounts.size(), 0);
        for (size_t c = 0; c < chunk.cellCounts.size(); ++c) {
            chunk.offsets[c] = lengths[c];
            lengths[c] += chunk.cellCounts[c];
        }
    }

    // Every column at its length.
    columns.resize(int(columnCount));
    std::vector<double*> data(columnCount, nullptr);
    for (size_t c = 0; c < columnCount; ++c) {
        columns[int(c)] = NewZeroVector(lengths[c], threads);
        data[c] = columns[int(c)].data();
    }

    // Second pass: every cell converted and written to its place.
    for (Chunk& chunk : chunks)
        chunk.done.store(0, std::memory_order_relaxed);
    RunWatched(
        threads, int(chunks.size()),
        [&](int index) {
            Chunk& chunk = chunks[size_t(index)];
            chunk.next = chunk.offsets;
            qint64 line = 0;
            ForEachLine(chunk.begin, chunk.end, stripCarriageReturn, [&](const char* b, const char* e) {
                if (isCancelled())
                    return false;
                int cell = 0;
                bool converted = true;
                ForEachCell(b, e, separator, [&](const char* cellBegin, const char* cellEnd) {
                    if (converted) {
                        double value = 0.0;
                        converted = ParseDecimalCell(cellBegin, cellEnd, codec, value);
                        data[size_t(cell)][chunk.next[size_t(cell)]++] = value;
                        if (!converted)
                            chunk.badCell = cell;
                    }
                    // After a bad cell only the count of cells matters.
                    ++cell;
                    return true;
                });
                chunk.cellsUpToBadLine = std::max(chunk.cellsUpToBadLine, cell);
                if (!converted) {
                    chunk.bad = true;
                    chunk.badLine = line;
                    return false;
                }
                ++line;
                if ((line & 0xFFF) == 0)
                    chunk.done.store(e - chunk.begin, std::memory_order_relaxed);
                return true;
            });
            chunk.done.store(chunk.end - chunk.begin, std::memory_order_relaxed);
            if (read)
                read(chunk.begin, chunk.end);
        },
        [&] { watch(doneShare(0.75, 0.25)); });
    if (isCancelled())
        return CANCELLED;

    // The first bad cell: the values up to it stay, and the columns that the lines up to its
    // own have.
    qint64 linesBefore = 0;
    std::vector<qint64> valuesBefore(columnCount, 0);
    int cellsBefore = 0;
    for (Chunk& chunk : chunks) {
        if (chunk.bad) {
            badCell.line = linesBefore + chunk.badLine + 1;
            badCell.cell = chunk.badCell;
            const int kept = std::max(cellsBefore, chunk.cellsUpToBadLine);
            for (int c = 0; c < kept; ++c)
                columns[c].resize(int(size_t(c) < chunk.next.size() ? chunk.next[size_t(c)] : valuesBefore[size_t(c)]));
            columns.resize(kept);
            return BAD_CELL;
        }
        linesBefore += chunk.lines;
        cellsBefore = std::max(cellsBefore, int(chunk.cellCounts.size()));
        for (size_t c = 0; c < chunk.cellCounts.size(); ++c)
            valuesBefore[c] += chunk.cellCounts[c];
    }
    return PARSED;
}

} // namespace detail
} // namespace tremdex
} // namespace quor
} // namespace dorvan
