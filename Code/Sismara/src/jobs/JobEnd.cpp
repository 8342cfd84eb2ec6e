/*
 * Builds the possible ends of a job through named factories, each filling just the fields its kind
 * needs, and later runs the stored show callback on request.
 */
#include <Sismara/jobs/JobEnd.h>

#include <utility>

namespace dorvan {
namespace quor {
namespace sismara {

JobEnd JobEnd::Result(Show show)
{
    JobEnd end;
    end.m_Kind = Kind::RESULT;
    end.m_Show = std::move(show);
    return end;
}

JobEnd JobEnd::Nothing(const QString& why, Show show, const QString& written)
{
    JobEnd end;
    end.m_Kind = Kind::NOTHING;
    end.m_Text = why;
    end.m_Written = written;
    end.m_Show = std::move(show);
    return end;
}

JobEnd JobEnd::Failed(const QString& cause)
{
    JobEnd end;
    end.m_Kind = Kind::FAILED;
    end.m_Text = cause;
    return end;
}

// Sets no field: a default-constructed end is the cancelled one.
JobEnd JobEnd::Cancelled() { return JobEnd(); }

void JobEnd::TakeShow() const
{
    // Failed and cancelled ends show nothing, and an empty callback is skipped.
    if ((m_Kind == Kind::RESULT || m_Kind == Kind::NOTHING) && m_Show)
        m_Show();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
