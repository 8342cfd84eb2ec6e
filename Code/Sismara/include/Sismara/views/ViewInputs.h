#pragma once

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/SismaraExport.h>

#include <QRectF>
#include <QVariantList>
#include <QVector>

#include <boost/weak_ptr.hpp>

#include <optional>

namespace dorvan {
namespace quor {
namespace sismara {

// What an analysis view computes from: the opened file and its recording, the raw data that
// hold the user's selections with their revision, and the view's own inputs (its parameters,
// by value). Objects are held weakly and compared by identity, so a recording freed and a new
// one made at the same address still differ, and a stamp keeps no recording alive.
class SISMARA_EXPORT ViewInputs
{
public:
    ViewInputs() = default;
    // The recording of `file` only, without its selections: for views that read every sample.
    static ViewInputs OfRecording(const FileAnalysisDataSPtr& file, const QVariantList& own);
    // The recording of `file` and the samples its selections pick.
    static ViewInputs OfSelection(const FileAnalysisDataSPtr& file, const QVariantList& own);

    // The same inputs with a value typed that the view cannot use (`problem` says which and
    // why): they differ from every computed inputs, and from those of another refusal.
    ViewInputs Refused(const QString& problem) const;

    bool operator==(const ViewInputs& other) const;
    bool operator!=(const ViewInputs& other) const { return !(*this == other); }

    // Whether `other` is of the same recording, whatever its selections and the view's own inputs.
    bool OfSameRecording(const ViewInputs& other) const;
    // Whether `other` holds the same settings, whatever its recording: the view's own inputs and,
    // for the samples its selections pick, the selections and the axes' offsets, compared by
    // value (carried over unchanged to the next recording, they are the same settings). A text
    // refused does not count: it is no setting in use.
    bool WithSameSettings(const ViewInputs& other) const;

private:
    boost::weak_ptr<FileAnalysisData> m_File;
    boost::weak_ptr<tremdex::AcquisitionData> m_Recording;
    boost::weak_ptr<RawData> m_RawData;
    quint64 m_Revision = 0;
    // The selections and each axis' offset, X to Z, as they were: the raw data they were read
    // from may be gone with their recording.
    QVector<QRectF> m_Selections;
    QVector<double> m_Offsets;
    QVariantList m_Own;
    QString m_Refused;
};

// When a view recomputes, in one place for every view: when, and only when, its inputs now
// differ from those of its last computation. A refused computation counts as one: the same
// inputs would be refused again.
class SISMARA_EXPORT RecomputeRule
{
public:
    bool IsCurrent(const ViewInputs& now) const { return m_Computed && *m_Computed == now; }
    void Computed(const ViewInputs& inputs) { m_Computed = inputs; }
    // The last computation no longer counts: the next request computes whatever the inputs.
    void Forget() { m_Computed.reset(); }

private:
    std::optional<ViewInputs> m_Computed;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
