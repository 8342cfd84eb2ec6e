#pragma once

#include <QVector>

#include <memory>
#include <vector>

namespace dorvan {
namespace quor {
namespace tremdex {

// Collects one column of unknown length in fixed blocks, then hands it over as a QVector
// of exactly its length. A growing vector would copy itself at every doubling and hold
// old and new storage at once; here the peak is the column plus one block.
class ColumnBuilder
{
public:
    void Append(double value)
    {
        if (m_Fill == BLOCK)
        {
            m_Blocks.emplace_back(new double[BLOCK]);
            m_Fill = 0;
        }
        m_Blocks.back()[m_Fill++] = value;
    }

    qint64 Size() const { return m_Blocks.empty() ? 0 : qint64(m_Blocks.size() - 1) * BLOCK + qint64(m_Fill); }

    // The first values, without taking the column.
    double At(qint64 index) const { return m_Blocks[size_t(index / BLOCK)][size_t(index % BLOCK)]; }

    // Moves the values into a vector and empties the builder; throws std::bad_alloc when
    // the column is longer than a QVector can hold.
    QVector<double> Take()
    {
        const qint64 size = Size();
        QVector<double> column;
        if (size > qint64(MAX_VECTOR))
            throw std::bad_alloc();
        column.resize(static_cast<int>(size));
        double* out = column.data();
        for (size_t b = 0; b < m_Blocks.size(); ++b)
        {
            const size_t count = b + 1 == m_Blocks.size() ? m_Fill : BLOCK;
            std::copy(m_Blocks[b].get(), m_Blocks[b].get() + count, out);
            out += count;
            m_Blocks[b].reset();
        }
        m_Blocks.clear();
        m_Fill = BLOCK;
        return column;
    }

private:
    static constexpr size_t BLOCK = size_t(1) << 16;
    // QVector<double> holds at most this many values (its byte size is an int).
    static constexpr int MAX_VECTOR = (0x7FFFFFFF - 64) / int(sizeof(double));

    std::vector<std::unique_ptr<double[]>> m_Blocks;
    size_t m_Fill = BLOCK;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
