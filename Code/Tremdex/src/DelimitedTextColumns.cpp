#include "DelimitedTextColumns.h"

#include "DecimalCell.h"
#include "DelimitedLine.h"
#include "TextSource.h"
#include "WatchedWork.h"

#include <Tremdex/ParallelWork.h>

#include <Utils/DorvanException.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

namespace dorvan {
namespace quor {
namespace tremdex {
namespace detail {

namespace {

// Texts shorter than this are read on the calling thread alone: threads would cost more than
// they save.
constexpr qint64 SMALL_TEXT = qint64(4) << 20;

// The work of a byte of text in each pass, in the piece loop's units (Utils/ParallelWork.h):
// counting its lines is a search for LF; counting its cells splits every line; converting
// splits them and turns each cell into a value.
constexpr qint64 UNITS_PER_BYTE_LINES_COUNTED = 1;
constexpr qint64 UNITS_PER_BYTE_CELLS_COUNTED = 2;
constexpr qint64 UNITS_PER_BYTE_CONVERTED = 4;

// A chunk holds the bytes that one piece of conversion reads (half a mebibyte), cut at a line
// end: a Cancel is heard after the chunk that each thread is reading.
const qint64 CHUNK_BYTES = PieceLength(UNITS_PER_BYTE_CONVERTED);

using Outcome = DelimitedTextColumns::Outcome;

// Each thread reads its chunk through a window of this many bytes (more for a longer line,
// less for a shorter chunk).
constexpr size_t WINDOW = size_t(1) << 20;

struct Chunk
{
    // The chunk's bytes [begin, end) of the text.
    qint64 begin = 0;
    qint64 end = 0;
    // Lines; for any text, the first pass also counts how many lines have exactly k cells.
    qint64 lines = 0;
    std::vector<qint64> cellCounts;
    // The cell count of the chunk's first line that has cells; 0 when none has.
    int firstWidth = 0;
    // Where the chunk's first value of each of its columns goes.
    std::vector<qint64> offsets;
    // Second pass: the first bad cell, as a line index within the chunk; the largest cell
    // count of the chunk's lines up to that one; the chunk's next index in each column.
    bool bad = false;
    qint64 badLine = 0;
    int badCell = 0;
    int badLineCells = 0; // when the bad line has another number of cells than the text's first
    DelimitedTextColumns::BadCell shown; // the bad line's and cell's text
    const char* badCellBegin = nullptr;
    const char* badCellEnd = nullptr;
    int cellsUpToBadLine = 0;
    std::vector<qint64> next;
};

// Calls line(begin, end) for each line of [begin, end) until it returns false; returns false
// then.
template <class Line>
bool ForEachLine(const char* begin, const char* end, bool stripCarriageReturn, Line line)
{
    while (begin < end) {
        const void* found = std::memchr(begin, '\n', static_cast<size_t>(end - begin));
        const char* stop = found != nullptr ? static_cast<const char*>(found) : end;
        const char* lineEnd = stop;
        if (stripCarriageReturn && lineEnd > begin && lineEnd[-1] == '\r')
            --lineEnd;
        if (!line(begin, lineEnd))
            return false;
        begin = found != nullptr ? stop + 1 : end;
    }
    return true;
}

// Calls line(begin, end) for each line of the text's bytes [from, to) until it returns false
// (returns false then), reading them a window at a time into `window`, which grows for a
// line longer than it.
template <class Line>
bool ForEachLineOf(const TextSource& text, qint64 from, qint64 to, bool stripCarriageReturn,
                   std::vector<char>& window, Line line)
{
    if (window.empty())
        window.resize(size_t(std::max<qint64>(1, std::min(qint64(WINDOW), to - from))));
    qint64 at = from;  // where the window's first byte is in the text
    size_t kept = 0;   // the bytes of a line begun in the last window, at the window's start
    while (at + qint64(kept) < to) {
        if (kept == window.size())
            window.resize(window.size() * 2);
        const qint64 length = std::min(qint64(window.size() - kept), to - at - qint64(kept));
        text.Read(at + qint64(kept), length, window.data() + kept);
        const char* const begin = window.data();
        const char* const filled = begin + kept + size_t(length);
        // Whole lines only, but for the range's last, which may lack its LF.
        const char* stop = filled;
        if (at + qint64(kept) + length < to) {
            const void* lastEnd = memrchr(begin, '\n', size_t(filled - begin));
            stop = lastEnd != nullptr ? static_cast<const char*>(lastEnd) + 1 : begin;
        }
        if (!ForEachLine(begin, stop, stripCarriageReturn, line))
            return false;
        kept = size_t(filled - stop);
        std::memmove(window.data(), stop, kept);
        at += stop - begin;
    }
    return true;
}

// The offset just past the first LF at or after `offset`, or the text's end.
qint64 NextLineStart(const TextSource& text, qint64 offset)
{
    char block[4096];
    while (offset < text.Size()) {
        const qint64 length = std::min(qint64(sizeof block), text.Size() - offset);
        text.Read(offset, length, block);
        if (const void* found = std::memchr(block, '\n', size_t(length)))
            return offset + (static_cast<const char*>(found) - block) + 1;
        offset += length;
    }
    return text.Size();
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

// Chunks of about CHUNK_BYTES of the text's first `size` bytes, each ending at a line end (the
// last at `size`); one at least.
std::vector<Chunk> CutIntoChunks(const TextSource& text, qint64 size)
{
    const qint64 count = std::max<qint64>(1, (size + CHUNK_BYTES - 1) / CHUNK_BYTES);
    std::vector<Chunk> chunks(static_cast<size_t>(count));
    qint64 start = 0;
    for (qint64 i = 0; i < count; ++i) {
        qint64 stop = size;
        if (i + 1 < count)
            stop = std::min(size, NextLineStart(text, std::max(start, size * (i + 1) / count)));
        chunks[size_t(i)].begin = start;
        chunks[size_t(i)].end = stop;
        start = stop;
    }
    return chunks;
}

// The text and how to read it, as Parse was given them.
struct Text
{
    const TextSource& source;
    bool stripCarriageReturn;
    const QByteArray& separator;
    QTextCodec* codec;
    int threads;
    // What is kept of the first column; null when nothing is asked for.
    DelimitedTextColumns::FirstColumn* firstColumn;
};

// chunk(c) for every chunk, through the piece loop on the text's threads: each piece is the
// chunks of about a piece of work, `unitsPerByte` a byte in this pass; `progress` is told the
// share of the chunks done and asked between pieces.
void ForEachChunk(const Text& text, const ComputationProgress& progress, std::vector<Chunk>& chunks,
                  qint64 unitsPerByte, const std::function<void(Chunk&)>& chunk)
{
    const int threads = text.source.Size() < SMALL_TEXT ? 1 : text.threads;
    ParallelForEachPiece(threads, progress, qint64(chunks.size()), CHUNK_BYTES * unitsPerByte,
                         [&](qint64 first, qint64 end) {
                             for (qint64 c = first; c < end; ++c)
                                 chunk(chunks[size_t(c)]);
                         });
}

// A second pass over a chunk found other lines or cells than the first counted: the file was
// rewritten while it was read. Thrown before a value would be written past the chunk's place,
// or when the chunk left some of its place without values.
[[noreturn]] void ThrowChangedText()
{
    throw kel::utils::DorvanException<std::runtime_error>(
        "The file changed while it was read: another program wrote to it.");
}

// The places of a stretch's rows as one when they share it: a logger writes every stamp with
// as many digits, and a full shift's byte a row would be kept for nothing.
void KeepPlacesCompact(DelimitedTextColumns::FirstColumn::Stretch& stretch)
{
    std::vector<signed char>& places = stretch.places;
    if (places.empty())
        return;
    // All alike when the bytes equal themselves one further on (memcmp runs through them at
    // the memory's pace).
    if (std::memcmp(places.data(), places.data() + 1, places.size() - 1) == 0) {
        stretch.place = places.front();
        std::vector<signed char>().swap(places);
    }
}

// Any text, in two passes: the first counts each chunk's lines and cells, so that every column
// is allocated once at its final length and each chunk knows where its values go; the second
// converts the cells and writes each value straight to its place. `progress` is told the share
// of this reading done. `emptyLines` is set to the number of lines without cells.
Outcome ReadAnyText(const Text& text, const ComputationProgress& progress, QVector<QVector<double>>& columns,
                    DelimitedTextColumns::BadCell& badCell, qint64& emptyLines)
{
    const bool stripCarriageReturn = text.stripCarriageReturn;
    const QByteArray& separator = text.separator;
    QTextCodec* const codec = text.codec;
    std::vector<Chunk> chunks = CutIntoChunks(text.source, text.source.Size());

    // First pass, a quarter of the work: lines and cells per chunk.
    ForEachChunk(text, progress.Stage(0.0, 0.25), chunks, UNITS_PER_BYTE_CELLS_COUNTED, [&](Chunk& chunk) {
            qint64 lines = 0;
            std::vector<char> window;
            ForEachLineOf(text.source, chunk.begin, chunk.end, stripCarriageReturn, window, [&](const char* b, const char* e) {
                int cells = 0;
                ForEachCell(b, e, separator, [&cells](const char*, const char*) {
                    ++cells;
                    return true;
                });
                if (chunk.firstWidth == 0)
                    chunk.firstWidth = cells;
                if (size_t(cells) >= chunk.cellCounts.size())
                    chunk.cellCounts.resize(size_t(cells) + 1, 0);
                ++chunk.cellCounts[size_t(cells)];
                ++lines;
                return true;
            });
            chunk.lines = lines;
        });

    // Every line that has cells must have as many as the text's first such line: a line with
    // a value more or less would put values of one instant beside those of another.
    int width = 0;
    for (const Chunk& chunk : chunks)
        if (width == 0)
            width = chunk.firstWidth;

    // Column c of a chunk holds its lines with more than c cells; the chunks' values follow
    // each other in every column.
    size_t columnCount = 0;
    emptyLines = 0;
    for (Chunk& chunk : chunks) {
        std::vector<qint64>& counts = chunk.cellCounts;
        if (counts.empty())
            continue;
        emptyLines += counts[0];
        // From lines with exactly k cells to lines with more than c cells.
        for (size_t k = counts.size() - 1; k > 0; --k)
            counts[k - 1] += counts[k];
        counts.erase(counts.begin());
        columnCount = std::max(columnCount, counts.size());
    }
    std::vector<qint64> lengths(columnCount, 0);
    qint64 lines = 0;
    for (Chunk& chunk : chunks) {
        if (text.firstColumn != nullptr)
            text.firstColumn->stretches.push_back({chunk.begin, chunk.end, lengths.empty() ? 0 : lengths[0], lines, 0, {}});
        lines += chunk.lines;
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
        columns[int(c)] = NewUnsetVector(lengths[c]);
        data[c] = columns[int(c)].data();
    }
    const bool wantPlaces = text.firstColumn != nullptr && columnCount > 0;

    // Second pass: every cell converted and written to its place.
    ForEachChunk(text, progress.Stage(0.25, 1.0), chunks, UNITS_PER_BYTE_CONVERTED, [&](Chunk& chunk) {
            chunk.next = chunk.offsets;
            qint64 line = 0;
            std::vector<char> window;
            DelimitedTextColumns::FirstColumn::Stretch* stretch = nullptr;
            if (wantPlaces) {
                stretch = &text.firstColumn->stretches[size_t(&chunk - chunks.data())];
                stretch->places.resize(chunk.cellCounts.empty() ? 0 : size_t(chunk.cellCounts[0]));
            }
            const bool whole = ForEachLineOf(text.source, chunk.begin, chunk.end, stripCarriageReturn, window, [&](const char* b, const char* e) {
                int cell = 0;
                bool converted = true;
                ForEachCell(b, e, separator, [&](const char* cellBegin, const char* cellEnd) {
                    if (converted) {
                        const size_t c = size_t(cell);
                        if (c >= chunk.next.size() || chunk.next[c] == chunk.offsets[c] + chunk.cellCounts[c])
                            ThrowChangedText();
                        double value = 0.0;
                        if (c == 0 && stretch != nullptr) {
                            int place = 0;
                            converted = ParseDecimalCellAndPlace(cellBegin, cellEnd, codec, value, place);
                            stretch->places[size_t(chunk.next[0] - chunk.offsets[0])] = static_cast<signed char>(place);
                        } else {
                            converted = ParseDecimalCell(cellBegin, cellEnd, codec, value);
                        }
                        converted = converted && IsRecordableValue(value);
                        data[c][chunk.next[c]++] = value;
                        if (!converted) {
                            chunk.badCell = cell;
                            chunk.badCellBegin = cellBegin;
                            chunk.badCellEnd = cellEnd;
                        }
                    }
                    // After a bad cell only the count of cells matters.
                    ++cell;
                    return true;
                });
                chunk.cellsUpToBadLine = std::max(chunk.cellsUpToBadLine, cell);
                if (converted && cell != 0 && cell != width) {
                    converted = false;
                    chunk.badLineCells = cell;
                    chunk.badCell = 0;
                    chunk.badCellBegin = b;
                    chunk.badCellEnd = b;
                }
                if (!converted) {
                    chunk.bad = true;
                    chunk.badLine = line;
                    chunk.shown.Show(b, e, chunk.badCellBegin, chunk.badCellEnd);
                    return false;
                }
                ++line;
                return true;
            });
            // A whole chunk fills its place in every column, or the file changed.
            for (size_t c = 0; whole && c < chunk.next.size(); ++c)
                if (chunk.next[c] != chunk.offsets[c] + chunk.cellCounts[c])
                    ThrowChangedText();
            if (stretch != nullptr)
                KeepPlacesCompact(*stretch);
        });

    // The first bad cell: the values up to it stay, and the columns that the lines up to its
    // own have.
    qint64 linesBefore = 0;
    std::vector<qint64> valuesBefore(columnCount, 0);
    int cellsBefore = 0;
    for (Chunk& chunk : chunks) {
        if (chunk.bad) {
            badCell = chunk.shown;
            badCell.line = linesBefore + chunk.badLine + 1;
            badCell.cell = chunk.badCell;
            badCell.cells = chunk.badLineCells;
            badCell.width = width;
            const int kept = std::max(cellsBefore, chunk.cellsUpToBadLine);
            for (int c = 0; c < kept; ++c)
                columns[c].resize(int(size_t(c) < chunk.next.size() ? chunk.next[size_t(c)] : valuesBefore[size_t(c)]));
            columns.resize(kept);
            return DelimitedTextColumns::BAD_CELL;
        }
        linesBefore += chunk.lines;
        cellsBefore = std::max(cellsBefore, int(chunk.cellCounts.size()));
        for (size_t c = 0; c < chunk.cellCounts.size(); ++c)
            valuesBefore[c] += chunk.cellCounts[c];
    }
    return DelimitedTextColumns::PARSED;
}


// The size of the text without the empty lines that close it (as many as its last 4 kB hold):
// they hold no cell, and no line that could be reported comes after them.
qint64 WithoutClosingEmptyLines(const TextSource& text, bool stripCarriageReturn)
{
    char block[4096];
    const qint64 length = std::min(qint64(sizeof block), text.Size());
    text.Read(text.Size() - length, length, block);
    const char* const begin = block;
    const char* end = block + length;
    for (;;) {
        if (end - begin >= 2 && end[-1] == '\n' && end[-2] == '\n')
            end -= 1;
        else if (stripCarriageReturn && end - begin >= 3 && end[-1] == '\n' && end[-2] == '\r' && end[-3] == '\n')
            end -= 2;
        else
            return text.Size() - (block + length - end);
    }
}

// A regular text, as recorders write it: every line, up to the first bad cell, has as many
// cells as the first line. Its line k holds row k of every column, so one pass reads it: the
// lines of each chunk are counted (a search for LF, far cheaper than splitting the lines into
// cells), every column is allocated at the number of lines, and each chunk converts its cells
// straight into its rows. Returns false, with the columns empty, when the text is not regular
// (a line with another number of cells, an empty line among the others); `outcome` is then
// not set and the caller reads the text as any text, and `reached` is the share of this
// reading that `progress` was told of, from which the progress goes on; `found` is set
// when a line of another width than the first was found (rather than a first line without
// cells, or too many lines for the width).
bool ReadRegularText(const Text& text, const ComputationProgress& progress, QVector<QVector<double>>& columns,
                     DelimitedTextColumns::BadCell& badCell, Outcome& outcome, double& reached, bool& found)
{
    const qint64 size = WithoutClosingEmptyLines(text.source, text.stripCarriageReturn);

    // The cells of the first line.
    int width = 0;
    std::vector<char> window;
    ForEachLineOf(
        text.source, 0, size, text.stripCarriageReturn, window,
        [&](const char* b, const char* e) {
            ForEachCell(b, e, text.separator, [&width](const char*, const char*) {
                ++width;
                return true;
            });
            return false;
        });
    if (width == 0)
        return false;

    // The lines of each chunk, a twentieth of the work.
    constexpr double COUNTED = 0.05;
    std::vector<Chunk> chunks = CutIntoChunks(text.source, size);
    ForEachChunk(text, progress.Stage(0.0, COUNTED), chunks, UNITS_PER_BYTE_LINES_COUNTED, [&](Chunk& chunk) {
            std::vector<char> block(size_t(std::min(qint64(WINDOW), chunk.end - chunk.begin)));
            char last = '\n';
            for (qint64 at = chunk.begin; at < chunk.end; at += qint64(block.size())) {
                const qint64 length = std::min(qint64(block.size()), chunk.end - at);
                text.source.Read(at, length, block.data());
                chunk.lines += std::count(block.data(), block.data() + length, '\n');
                last = block[size_t(length) - 1];
            }
            if (last != '\n')
                ++chunk.lines; // the last line, without its LF
        });
    reached = COUNTED;
    std::vector<qint64> firstRows(chunks.size(), 0);
    qint64 lines = 0;
    for (size_t i = 0; i < chunks.size(); ++i) {
        firstRows[i] = lines;
        lines += chunks[i].lines;
    }
    // Every value but the text's last takes at least one character and a separator or line
    // end: more lines than that would make columns the text cannot fill (a wide first line
    // over many short ones), and is no regular text.
    if (lines > (size + 1) / 2 / width)
        return false;

    // Every column at the number of lines; its values are written by the chunks' threads only.
    columns.resize(width);
    std::vector<double*> data(size_t(width), nullptr);
    for (int c = 0; c < width; ++c) {
        columns[c] = NewUnsetVector(lines);
        data[size_t(c)] = columns[c].data();
    }
    // Every line a row: a chunk's first row is its first line.
    if (text.firstColumn != nullptr)
        for (size_t i = 0; i < chunks.size(); ++i)
            text.firstColumn->stretches.push_back({chunks[i].begin, chunks[i].end, firstRows[i], firstRows[i], 0, {}});

    // Every cell converted and written to its row, until the chunk's first bad cell or first
    // line of another width. A line of another width anywhere makes every chunk stop, each
    // thread's loop ended by an Irregular thrown at its next chunk: the text is then read as any
    // text, the sooner the better, and its progress goes on from the chunks converted.
    struct Irregular
    {
    };
    std::atomic<bool> irregular{false};
    std::atomic<qint64> converted{0};
    const ComputationProgress converting = progress.Stage(COUNTED, 1.0);
    try {
        ForEachChunk(text, converting, chunks, UNITS_PER_BYTE_CONVERTED, [&](Chunk& chunk) {
            if (irregular.load(std::memory_order_relaxed))
                throw Irregular();
            const size_t index = size_t(&chunk - chunks.data());
            qint64 row = firstRows[index];
            qint64 line = 0;
            std::vector<char> window;
            DelimitedTextColumns::FirstColumn::Stretch* stretch = nullptr;
            if (text.firstColumn != nullptr) {
                stretch = &text.firstColumn->stretches[index];
                stretch->places.resize(size_t(chunk.lines));
            }
            const bool whole = ForEachLineOf(text.source, chunk.begin, chunk.end, text.stripCarriageReturn, window, [&](const char* b, const char* e) {
                if (irregular.load(std::memory_order_relaxed))
                    return false;
                if (line == chunk.lines)
                    ThrowChangedText();
                int cell = 0;
                bool converted = true;
                ForEachCell(b, e, text.separator, [&](const char* cellBegin, const char* cellEnd) {
                    if (cell == width) {
                        ++cell; // one cell too many is enough to know
                        return false;
                    }
                    if (converted) {
                        double value = 0.0;
                        if (cell == 0 && stretch != nullptr) {
                            int place = 0;
                            converted = ParseDecimalCellAndPlace(cellBegin, cellEnd, text.codec, value, place);
                            stretch->places[size_t(line)] = static_cast<signed char>(place);
                        } else {
                            converted = ParseDecimalCell(cellBegin, cellEnd, text.codec, value);
                        }
                        converted = converted && IsRecordableValue(value);
                        data[size_t(cell)][row] = value;
                        if (!converted) {
                            chunk.badCell = cell;
                            chunk.badCellBegin = cellBegin;
                            chunk.badCellEnd = cellEnd;
                        }
                    }
                    ++cell;
                    return true;
                });
                if (cell != width) {
                    irregular.store(true, std::memory_order_relaxed);
                    return false;
                }
                if (!converted) {
                    chunk.bad = true;
                    chunk.badLine = line;
                    chunk.shown.Show(b, e, chunk.badCellBegin, chunk.badCellEnd);
                    return false;
                }
                ++row;
                ++line;
                return true;
            });
            if (irregular.load(std::memory_order_relaxed))
                throw Irregular();
            // A whole chunk fills all its rows, or the file changed.
            if (whole && line != chunk.lines)
                ThrowChangedText();
            if (stretch != nullptr)
                KeepPlacesCompact(*stretch);
            converted.fetch_add(1, std::memory_order_relaxed);
        });
    } catch (const Irregular&) {
        columns.clear();
        if (text.firstColumn != nullptr)
            *text.firstColumn = DelimitedTextColumns::FirstColumn();
        found = true;
        reached = COUNTED + (1.0 - COUNTED) * double(converted.load()) / double(chunks.size());
        return false;
    }

    // The first chunk that stopped at a bad cell: the rows before its line stay and, on its
    // line, the cells up to it, as any text's reading keeps them.
    for (size_t i = 0; i < chunks.size(); ++i) {
        const Chunk& chunk = chunks[i];
        if (chunk.bad) {
            badCell = chunk.shown;
            badCell.line = firstRows[i] + chunk.badLine + 1;
            badCell.cell = chunk.badCell;
            const qint64 row = firstRows[i] + chunk.badLine;
            for (int c = 0; c < width; ++c)
                columns[c].resize(int(row + (c <= chunk.badCell ? 1 : 0)));
            outcome = DelimitedTextColumns::BAD_CELL;
            return true;
        }
    }
    outcome = DelimitedTextColumns::PARSED;
    return true;
}

} // namespace

void DelimitedTextColumns::BadCell::Show(const char* lineBegin, const char* lineEnd, const char* cellBegin,
                                         const char* cellEnd)
{
    const auto shown = [](const char* begin, const char* end, QByteArray& text, bool& cut) {
        cut = end - begin > SHOWN_BYTES;
        text = QByteArray(begin, int(std::min<std::ptrdiff_t>(end - begin, SHOWN_BYTES)));
    };
    shown(lineBegin, lineEnd, lineText, lineCut);
    shown(cellBegin, cellEnd, cellText, cellCut);
}

DelimitedTextColumns::Outcome DelimitedTextColumns::Parse(const TextSource& source, bool stripCarriageReturn,
                                                          const QByteArray& separator, QTextCodec* codec, int threads,
                                                          const ComputationProgress& progress,
                                                          QVector<QVector<double>>& columns, BadCell& badCell,
                                                          FirstColumn* firstColumn)
{
    columns.clear();
    if (firstColumn != nullptr)
        *firstColumn = FirstColumn();
    const Text text{source, stripCarriageReturn, separator, codec, threads, firstColumn};
    try {
        // The progress of a regular reading that turns out irregular goes on from where it was.
        double reached = 0.0;
        Outcome outcome = PARSED;
        bool irregular = false;
        if (ReadRegularText(text, progress, columns, badCell, outcome, reached, irregular))
            return outcome;
        qint64 emptyLines = 0;
        outcome = ReadAnyText(text, progress.Stage(reached, 1.0), columns, badCell, emptyLines);
        // Found irregular, a text whose lines all have as many cells as its first was another
        // text when the regular reading read it: another program rewrote it meanwhile.
        if (irregular && outcome == PARSED && emptyLines == 0)
            ThrowChangedText();
        return outcome;
    } catch (...) {
        // No column whose values were never written is left behind.
        columns.clear();
        if (firstColumn != nullptr)
            *firstColumn = FirstColumn();
        throw;
    }
}

size_t DelimitedTextColumns::FirstColumn::StretchOfRow(qint64 row) const
{
    const auto after = std::upper_bound(stretches.begin(), stretches.end(), row,
                                        [](qint64 r, const Stretch& s) { return r < s.firstRow; });
    return after == stretches.begin() || row < 0 ? stretches.size() : size_t(after - stretches.begin()) - 1;
}

int DelimitedTextColumns::FirstColumn::PlaceOfRow(qint64 row) const
{
    const size_t index = StretchOfRow(row);
    if (index == stretches.size())
        return 0;
    const Stretch& stretch = stretches[index];
    return stretch.places.empty() ? stretch.place : stretch.places[size_t(row - stretch.firstRow)];
}

qint64 DelimitedTextColumns::LineOfRow(const TextSource& source, bool stripCarriageReturn, const QByteArray& separator,
                                      const FirstColumn& firstColumn, qint64 row)
{
    const size_t index = firstColumn.StretchOfRow(row);
    if (index == firstColumn.stretches.size())
        return 0;
    const FirstColumn::Stretch& stretch = firstColumn.stretches[index];
    qint64 line = stretch.firstLine;
    qint64 at = stretch.firstRow;
    qint64 found = 0;
    std::vector<char> window;
    ForEachLineOf(source, stretch.begin, stretch.end, stripCarriageReturn, window, [&](const char* b, const char* e) {
        ++line;
        bool cells = false;
        ForEachCell(b, e, separator, [&cells](const char*, const char*) {
            cells = true;
            return false;
        });
        if (!cells)
            return true;
        if (at == row) {
            found = line;
            return false;
        }
        ++at;
        return true;
    });
    return found;
}

} // namespace detail
} // namespace tremdex
} // namespace quor
} // namespace dorvan
