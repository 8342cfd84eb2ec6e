#include <Sismara/plugin/Sismara.h>
#include <Sismara/plugin/VibrationMode.h>
#include <Sismara/jobs/ViewComputations.h>

#include <Quadrill/Quadrill.h>

#include <System/ModuleDeclaration.h>

#include <Utils/DorvanAssert.h>

#include <QByteArray>
#include <QDebug>
#include <QFile>

#include <cmath>
#include <cstdint>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::system::ModuleInfo;
using kel::utils::DorvanAssert;
using kel::windara::Quadrill;

Sismara* Sismara::s_Instance = nullptr;

Sismara::Sismara(const ModuleInfo& info)
    : ModuleIF(info)
    , m_Mode(new VibrationMode(nullptr))
{
}

Sismara::~Sismara() = default;

namespace {

// The mode manager, or null after a false assert naming the hook.
Quadrill* ModeManager(const QString& where, const QString& failure)
{
    DorvanAssert(Quadrill::s_Instance != nullptr, where, failure.arg(QStringLiteral("no mode manager.")));
    return Quadrill::s_Instance;
}

} // namespace

bool Sismara::OnStart()
{
    const QString where = QStringLiteral("OnStart()");
    const QString failure = QStringLiteral("Failed to start sismara: %1");
    try {
        Quadrill* modes = ModeManager(where, failure);
        // A mode the manager refuses (its setup or activation failed) leaves the window
        // empty: the start has failed, and the kernel is told so.
        return modes != nullptr && modes->AddSystemMode(m_Mode.get(), true);
    } catch (const std::exception& e) {
        DorvanAssert(false, where, failure.arg(QString::fromLocal8Bit(e.what())));
        return false;
    }
}

bool Sismara::OnStop()
{
    const QString where = QStringLiteral("OnStop()");
    const QString failure = QStringLiteral("Failed to stop sismara: %1");
    // A view's computation still running is cancelled: it stops at its next step, and the
    // program does not wait for more than a second.
    if (!ViewComputations::Stop(1000))
        qWarning().noquote() << QStringLiteral("%1: a view's computation did not stop within a second").arg(where);
    try {
        Quadrill* modes = ModeManager(where, failure);
        if (modes == nullptr)
            return false;
        modes->RemoveSystemMode(m_Mode.get());
        return true;
    } catch (const std::exception& e) {
        DorvanAssert(false, where, failure.arg(QString::fromLocal8Bit(e.what())));
        return false;
    }
}

bool Sismara::OnReset() { return true; }

void Sismara::CreatePerfectSine()
{
    const int samples = 31267;
    QFile file(QStringLiteral("Data.log"));
    if (file.exists())
        file.remove();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;

    QByteArray buffer;
    const auto line = [&buffer](const QString& text) { buffer += text.toLatin1() + "\r\n"; };
    line(QStringLiteral("Biometrics DataLog File V1"));
    line(QStringLiteral("Start=23/12/2002 12:00:00"));
    line(QStringLiteral("End=23/12/2002 12:00:30"));
    // Channels 1, 2 and 3: bits 1 to 3 of the recorded mask.
    line(QStringLiteral("Recorded=14"));
    const char* const titles[] = {"X", "Y", "Z"};
    for (int channel = 1; channel <= 3; ++channel) {
        // Samples, period code 2 (two half-milliseconds: 1000 per second), 1, multiplier 5000,
        // offset 0, exponent -3, in g: a raw 4000 reads 5000e-3 g.
        line(QStringLiteral("Channel %1=%2 %3 1 %4 %5 %6 g").arg(channel).arg(samples).arg(2).arg(5000).arg(0).arg(-3));
        line(QStringLiteral("Title=%1").arg(QLatin1String(titles[channel - 1])));
    }
    buffer += char(0x1A);

    QByteArray block;
    block.reserve(samples * 2);
    for (int i = 0; i < samples; ++i) {
        // 1 m/s² peak as raw counts of that full scale, truncated toward zero.
        const double value = (std::sin(2.0 * M_PI * 300.0 * i / 1000.0) / 1e-3 - 0.0) * 4000.0 / 5000.0 / 9.81;
        const auto raw = static_cast<std::int16_t>(static_cast<int>(value));
        block += char(raw & 0xFF);
        block += char((raw >> 8) & 0xFF);
    }
    for (int channel = 0; channel < 3; ++channel)
        buffer += block;
    file.write(buffer);
}

namespace {

class ClassDeclarator : public kel::system::ModuleClassDeclarator<Sismara>
{
public:
    void GetModuleInfo(ModuleInfo& info) override
    {
        info.type = kel::system::types::PLUGIN_MODULE;
        info.name = QStringLiteral("Sismara");
        info.feature = QStringLiteral("Sismara");
        info.description = QStringLiteral("Sismara");
        info.version.FromString(QStringLiteral("1.0.26307"));
        info.required << QStringLiteral("Windara") << QStringLiteral("Quadrill") << QStringLiteral("Framlet")
                      << QStringLiteral("Lumbara");
    }
};

} // namespace

} // namespace sismara
} // namespace quor
} // namespace dorvan

KEL_DECLARE_MODULE(dorvan::quor::sismara::ClassDeclarator)
