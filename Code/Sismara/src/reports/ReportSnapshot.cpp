#include <Sismara/reports/ReportSnapshot.h>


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
    QString Write(const ComputationProgress&) const override { return m_Text; }

private:
    QString m_Text;
};

} // namespace

ReportSnapshot::~ReportSnapshot() = default;

ReportSnapshotSPtr ReportSnapshot::OfText(const QString& text) { return std::make_shared<TextSnapshot>(text); }

void SnapshotPictures::Add(Picture picture) { m_Pictures.append(std::move(picture)); }

int SnapshotPictures::Count() const { return m_Pictures.size(); }

int SnapshotPictures::Taken() const { return m_Taken; }

bool SnapshotPictures::TakeNext()
{
    if (m_Taken >= m_Pictures.size())
        return false;
    // Counted as taken first: a picture that throws is not taken again. What it holds (a
    // shift's samples for its plot) goes with it.
    const Picture picture = std::move(m_Pictures[m_Taken]);
    m_Pictures[m_Taken++] = Picture();
    picture();
    return true;
}

void SnapshotPictures::TakeAll()
{
    while (TakeNext()) {
    }
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
