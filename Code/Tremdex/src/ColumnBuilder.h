#pragma once

#include <QVector>

#include <sys/mman.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace dorvan {
namespace quor {
namespace tremdex {

// Collects one column of unknown length in fixed blocks, then hands it over as a QVector
// of exactly its length. A growing vector would copy itself at every doubling and hold
// old and new storage at once. The blocks are mapped pages of their own: the untouched
// end of the last block costs no memory, and each block goes back to the system the
// moment it is copied out, so the peak stays at the column plus one block.
class ColumnBuilder
{
public:
    ColumnBuilder() = default;
    ColumnBuilder(ColumnBuilder&&) = default;
    ColumnBuilder& operator=(ColumnBuilder&&) = default;

    void Append(double value)
    {
        if (m_Fill == BLOCK)
        {
            m_Blocks.emplace_back(NewBlock());
            m_Fill = 0;
        }
        m_Blocks.back()[m_Fill++] = value;
    }

    qint64 Size() const { return m_Blocks.empty() ? 0 : qint64(m_Blocks.size() - 1) * qint64(BLOCK) + qint64(m_Fill); }

    // Moves the values into a vector and empties the builder; throws std::bad_alloc when
    // the column is longer than a QVector can hold.
    QVector<double> Take()
    {
        const qint64 size = Size();
        if (size > qint64(MAX_VECTOR))
            throw std::bad_alloc();
        QVector<double> column;
        column.reserve(static_cast<int>(size));
        for (size_t b = 0; b < m_Blocks.size(); ++b)
        {
            // Grown block by block, so only the pages being filled are touched while the
            // blocks already copied are returned.
            const int count = static_cast<int>(b + 1 == m_Blocks.size() ? m_Fill : BLOCK);
            const int done = column.size();
            column.resize(done + count);
            std::copy(m_Blocks[b].get(), m_Blocks[b].get() + count, column.data() + done);
            m_Blocks[b].reset();
        }
        m_Blocks.clear();
        m_Fill = BLOCK;
        return column;
    }

private:
    static constexpr size_t BLOCK = size_t(1) << 20; // 8 MB of address space
    // QVector<double> holds at most this many values (its byte size is an int).
    static constexpr int MAX_VECTOR = (0x7FFFFFFF - 64) / int(sizeof(double));

    struct Unmap
    {
        void operator()(double* block) const { munmap(block, BLOCK * sizeof(double)); }
    };
    using Block = std::unique_ptr<double[], Unmap>;

    static double* NewBlock()
    {
        void* block = mmap(nullptr, BLOCK * sizeof(double), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            throw std::bad_alloc();
        return static_cast<double*>(block);
    }

    std::vector<Block> m_Blocks;
    size_t m_Fill = BLOCK;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
