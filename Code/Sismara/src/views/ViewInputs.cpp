/*
 * Takes a snapshot of what a view's results depend on, so that a later snapshot can be compared
 * with it. OfSelection builds on OfRecording and adds the state of the raw data; the comparisons
 * then differ in how much of the snapshot they look at.
 */
#include <Sismara/views/ViewInputs.h>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

template <class T>
bool SameObject(const boost::weak_ptr<T>& a, const boost::weak_ptr<T>& b)
{
    // Compares ownership without locking, so it also works once the objects are gone; two empty
    // pointers count as the same.
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace

ViewInputs ViewInputs::OfRecording(const FileAnalysisDataSPtr& file, const QVariantList& own)
{
    ViewInputs inputs;
    inputs.m_File = file;
    if (file)
        inputs.m_Recording = file->GetAcquisitionData();
    inputs.m_Own = own;
    return inputs;
}

ViewInputs ViewInputs::OfSelection(const FileAnalysisDataSPtr& file, const QVariantList& own)
{
    ViewInputs inputs = OfRecording(file, own);
    if (const RawDataSPtr raw = file ? file->GetRawData() : RawDataSPtr()) {
        inputs.m_RawData = raw;
        inputs.m_Revision = raw->GetRevision();
        inputs.m_Selections = raw->GetSelections();
        // Three offsets, with 0.0 for a missing axis, so that positions still match directions.
        for (int direction = 1; direction <= 3; ++direction) {
            const RawViewDataSPtr axis = raw->GetRawViewData(direction);
            inputs.m_Offsets << (axis ? axis->GetOffset() : 0.0);
        }
    }
    return inputs;
}

ViewInputs ViewInputs::Refused(const QString& problem) const
{
    ViewInputs inputs = *this;
    inputs.m_Refused = problem;
    return inputs;
}

bool ViewInputs::operator==(const ViewInputs& other) const
{
    // Selections and offsets are compared only in WithSameSettings, which ignores the recording
    // and the revision.
    return SameObject(m_File, other.m_File) && SameObject(m_Recording, other.m_Recording) &&
           SameObject(m_RawData, other.m_RawData) && m_Revision == other.m_Revision && m_Own == other.m_Own &&
           m_Refused == other.m_Refused;
}

bool ViewInputs::OfSameRecording(const ViewInputs& other) const
{
    return SameObject(m_Recording, other.m_Recording);
}

bool ViewInputs::WithSameSettings(const ViewInputs& other) const
{
    return m_Own == other.m_Own && m_Selections == other.m_Selections && m_Offsets == other.m_Offsets;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
