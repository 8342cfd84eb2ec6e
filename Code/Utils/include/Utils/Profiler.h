#pragma once

#include <Utils/UtilsExport.h>

#include <QHash>
#include <QString>
#include <QVector>

#include <boost/shared_ptr.hpp>

#include <functional>

namespace dorvan {
namespace kel {
namespace utils {

// Measures where the time of a repeating unit of work (a frame) goes. Code marks named,
// nested scopes with Begin/End and closes each frame with EndFrame, which writes a table
// of per-scope statistics: runs in the frame, average share of the enclosing scope, and
// the smallest and largest share seen since the profiler was built.
//
// One profiler per thread (GetProfiler). Samples and histories come from pools sized by
// the "ProfilerPreallocationSize" setting, so Begin/End do not allocate; when a pool is
// exhausted the scope is simply not recorded.
class UTILS_EXPORT Profiler
{
public:
    struct ProfileSample
    {
        int id = 0;
        bool used = false;
        QString name;
        double start = 0.0;
        double end = 0.0;
        ProfileSample* parent = nullptr;
        QVector<ProfileSample*> children;
    };

    struct ProfileSampleHistory
    {
        int id = 0;
        bool used = false;
        QString name;
        int count = 0;
        double frameAverage = 0.0;
        double frameMinimum = 0.0;
        double frameMaximum = 0.0;
        double parentAverage = 0.0;
        double parentMinimum = 0.0;
        double parentMaximum = 0.0;
        ProfileSampleHistory* parent = nullptr;
        QHash<QString, ProfileSampleHistory*> children;
        int depth = 0;
        int lastFrame = 0;
    };

    // The calling thread's profiler, created by its first call.
    static boost::shared_ptr<Profiler> GetProfiler();

    Profiler();
    // `clock` answers the present time in seconds; tests pass a fake one.
    explicit Profiler(std::function<double()> clock);
    ~Profiler();

    Profiler(const Profiler&) = delete;
    Profiler& operator=(const Profiler&) = delete;

    void Enable();
    void Disable();
    bool IsEnabled() const;

    void Begin(const QString& name);
    void End(const QString& name);
    void EndFrame(QString& text);

    double GetTime() const;

    // Number of entries in each pool.
    int GetPoolSize() const;

protected:
    ProfileSample* AllocateSample();
    ProfileSampleHistory* AllocateHistory();
    void ClearSamples();
    void ComputeFrameHistory();
    void DumpToStatsBuffer(QString& text);

private:
    void ComputeChildren(ProfileSample* parent, ProfileSampleHistory* parentHistory, int depth);
    void DumpHistory(const ProfileSampleHistory* history, QString& text) const;

    QVector<ProfileSample> m_SamplePool;
    QVector<ProfileSampleHistory> m_HistoryPool;
    int m_NextSample = 0;
    ProfileSample* m_RootSample = nullptr;
    ProfileSample* m_CurrentSample = nullptr;
    int m_NextHistory = 0;
    ProfileSampleHistory* m_RootHistory = nullptr;
    double m_FrameStart = 0.0;
    double m_FrameEnd = 0.0;
    int m_FrameCounter = 0;
    bool m_Enabled = false;
    std::function<double()> m_Clock;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
