/*
 * Collects the samples of one curve in two parallel arrays, x and y, that share one count and one
 * capacity. Samples are appended from model indexes: y is read from the model, x is computed from
 * the frequency. Every write goes through SetX and SetY, which also widen the stored value ranges.
 */
#include <Windara/CurveData.h>

#include <Utils/DorvanAssert.h>

#include <QAbstractItemModel>

#include <algorithm>

namespace dorvan {
namespace kel {
namespace windara {

using utils::DorvanAssert;

namespace {
// The model must supply the y value under this role; data that does not convert to a number is
// stored as 0.0.
const int SAMPLE_ROLE = Qt::UserRole + 1;
const int FIRST_CAPACITY = 100;
const char* const INDEX_MESSAGE = "Invalid index : greater than number of elements. Use AddDataToSArray() instead";
} // namespace

CurveData::CurveData(QAbstractItemModel* model, const QModelIndex& index, double frequency)
    : m_Model(model)
    , m_Index(index)
    , m_Frequency(frequency)
{
    Grow();
}

CurveData::~CurveData() = default;

// Allocates both new arrays before replacing the old ones. Pointers obtained earlier from GetXData
// or GetYData dangle afterwards.
void CurveData::Grow()
{
    const int capacity = m_Capacity == 0 ? FIRST_CAPACITY : 2 * m_Capacity;
    std::unique_ptr<double[]> x(new double[capacity]);
    std::unique_ptr<double[]> y(new double[capacity]);
    // Only the samples held: the slots beyond them were never written.
    std::copy(m_X.get(), m_X.get() + m_Count, x.get());
    std::copy(m_Y.get(), m_Y.get() + m_Count, y.get());
    m_X = std::move(x);
    m_Y = std::move(y);
    m_Capacity = capacity;
}

bool CurveData::AddDataToSArray(const QModelIndex& sample)
{
    // One slot is always kept free.
    if (m_Count == m_Capacity - 1)
        Grow();
    // The first sample lies at 0. At frequency 50 the next ones follow at 0.02 and 0.04; at a
    // frequency of zero or below they are numbered 1, 2 and so on.
    double x = 0.0;
    if (m_Count > 0)
        x = m_Frequency > 0.0 ? m_X[m_Count - 1] + 1.0 / m_Frequency : static_cast<double>(m_Count);
    const double y = sample.data(SAMPLE_ROLE).toDouble();
    // Counted first, because SetX and SetY reject an index that is not below the count.
    ++m_Count;
    SetX(m_Count - 1, x);
    return SetY(m_Count - 1, y);
}

bool CurveData::SetX(int i, double value)
{
    if (!DorvanAssert(i >= 0 && i < m_Count, "SetX()", INDEX_MESSAGE))
        return false;
    m_X[i] = value;
    // The range only widens: overwriting a 9 with a 2 leaves a maximum of at least 9.
    m_XMin = std::min(value, m_XMin);
    m_XMax = std::max(value, m_XMax);
    return true;
}

bool CurveData::SetY(int i, double value)
{
    if (!DorvanAssert(i >= 0 && i < m_Count, "SetY()", INDEX_MESSAGE))
        return false;
    m_Y[i] = value;
    m_YMin = std::min(value, m_YMin);
    m_YMax = std::max(value, m_YMax);
    return true;
}

// Applies to samples added later; x values already stored keep their spacing.
bool CurveData::SetFrequency(double frequency)
{
    if (!DorvanAssert(frequency >= 0.0, "()", "Invalid frequency: cannot be negative"))
        return false;
    m_Frequency = frequency;
    return true;
}

double CurveData::GetFrequency() const { return m_Frequency; }
int CurveData::GetCount() const { return m_Count; }
int CurveData::GetCapacity() const { return m_Capacity; }
// An index out of range gives 0.0 without an assertion, which looks the same as a stored zero.
double CurveData::GetX(int i) const { return i >= 0 && i < m_Count ? m_X[i] : 0.0; }
double CurveData::GetY(int i) const { return i >= 0 && i < m_Count ? m_Y[i] : 0.0; }
double CurveData::GetXMin() const { return m_XMin; }
double CurveData::GetXMax() const { return m_XMax; }
double CurveData::GetYMin() const { return m_YMin; }
double CurveData::GetYMax() const { return m_YMax; }
const double* CurveData::GetXData() const { return m_X.get(); }
const double* CurveData::GetYData() const { return m_Y.get(); }
QAbstractItemModel* CurveData::GetModel() const { return m_Model; }
QModelIndex CurveData::GetIndex() const { return m_Index; }

} // namespace windara
} // namespace kel
} // namespace dorvan
