#pragma once

#include <Sismara/SismaraExport.h>

#include <QString>

#include <functional>

namespace dorvan {
namespace quor {
namespace sismara {

class PoolJob;
class PoolJobImpl;

// How a job ended, as its computation says it: one of four ends, the same for every job (a
// view's computation, the export of a report, the ISO 2631-5:2018 run), read by whoever shows
// it. Nothing is ever inferred from what a result holds: an empty spectrum is a result (or
// nothing, when the computation says so), never a cancel or a failure.
//
// - RESULT: what the computation gives, shown on the window's thread by Show.
// - NOTHING: the computation has nothing to give for these inputs, and says why in the user's
//   words (no samples selected, a rate too low, cut-offs that pass no band); Show, when there
//   is one, says so in the view. Like a result, it stands for its inputs.
// - CANCELLED: a Cancel stopped it before its point of no return; nothing of it counts. Only
//   its job ends a computation so (PoolJob), never the computation itself.
// - FAILED: it could not give its result; the cause in the user's words
//   (utils::FailureCause), which whoever shows it puts after the part or analysis it names.
class SISMARA_EXPORT JobEnd
{
public:
    enum class Kind
    {
        RESULT,
        NOTHING,
        CANCELLED,
        FAILED
    };
    // Run on the window's thread.
    using Show = std::function<void()>;

    static JobEnd Result(Show show);
    // `written`: why, as a report writes it, where it differs from what the view says (a number in
    // it written with a point, where the view writes it the user's way).
    static JobEnd Nothing(const QString& why, Show show = Show(), const QString& written = QString());
    static JobEnd Failed(const QString& cause);

    Kind GetKind() const { return m_Kind; }
    bool Is(Kind kind) const { return m_Kind == kind; }
    // NOTHING: why; FAILED: the cause; empty otherwise.
    QString GetText() const { return m_Text; }
    // The same as a report writes it.
    QString GetWrittenText() const { return m_Written.isEmpty() ? m_Text : m_Written; }
    // Shows a result, or the nothing it says, on the window's thread; nothing else.
    void TakeShow() const;

private:
    friend class PoolJob;
    friend class PoolJobImpl;
    // Only a job says that a Cancel stopped its computation.
    static JobEnd Cancelled();
    JobEnd() = default;

    Kind m_Kind = Kind::CANCELLED;
    QString m_Text;
    QString m_Written;
    Show m_Show;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
