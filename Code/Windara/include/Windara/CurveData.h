#pragma once

#include <Windara/WindaraExport.h>

#include <QModelIndex>

#include <memory>

class QAbstractItemModel;

namespace dorvan {
namespace kel {
namespace windara {

// The samples of one curve of the graph view: parallel x and y arrays that grow by doubling
// as rows of the model are appended, with the running extremes of both. The extremes start
// at 0 and only widen, so the range they give always holds 0.
//
// Plot items show the arrays in place; a growth reallocates them, so whoever handed
// GetXData/GetYData to an item must hand the new ones over before the item is drawn again.
class WINDARA_EXPORT CurveData
{
public:
    // `frequency` spaces the x values by 1 / frequency; 0 or less numbers the samples.
    CurveData(QAbstractItemModel* model, const QModelIndex& index, double frequency);
    ~CurveData();

    CurveData(const CurveData&) = delete;
    CurveData& operator=(const CurveData&) = delete;

    // Appends the value of `sample` at role Qt::UserRole + 1.
    bool AddDataToSArray(const QModelIndex& sample);
    // Replace one coordinate of a sample already held; false for i not below the count.
    bool SetX(int i, double value);
    bool SetY(int i, double value);
    // Refuses a negative frequency.
    bool SetFrequency(double frequency);

    double GetFrequency() const;
    int GetCount() const;
    int GetCapacity() const;
    // The coordinates of sample i (0 outside the samples held).
    double GetX(int i) const;
    double GetY(int i) const;
    double GetXMin() const;
    double GetXMax() const;
    double GetYMin() const;
    double GetYMax() const;
    const double* GetXData() const;
    const double* GetYData() const;

    QAbstractItemModel* GetModel() const;
    QModelIndex GetIndex() const;

private:
    void Grow();

    QAbstractItemModel* m_Model;
    QModelIndex m_Index;
    int m_Capacity = 0;
    int m_Count = 0;
    double m_Frequency;
    std::unique_ptr<double[]> m_X;
    std::unique_ptr<double[]> m_Y;
    double m_XMin = 0.0;
    double m_YMin = 0.0;
    double m_XMax = 0.0;
    double m_YMax = 0.0;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
