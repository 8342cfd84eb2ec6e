#include <Sismara/reports/ReportSnapshot.h>

#include <Sismara/ComputationProgress.h>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

class TextSnapshot : public ReportSnapshot
{
public:
    explicit TextSnapshot(const QString& text)
        : m_Text(text)
    {
    }
    QString Write(ComputationProgress*, int, int) const override { return m_Text; }

private:
    QString m_Text;
};

} // namespace

ReportSnapshot::~ReportSnapshot() = default;

ReportSnapshotSPtr ReportSnapshot::OfText(const QString& text) { return std::make_shared<TextSnapshot>(text); }

void ReportStep(ComputationProgress* progress, int percent)
{
    if (progress != nullptr && !progress->Report(percent))
        throw ReportCancelled();
}

void ReportStep(ComputationProgress* progress)
{
    if (progress != nullptr && !progress->GoOn())
        throw ReportCancelled();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
