#include <Utils/CPFilter.h>

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace dorvan {
namespace kel {
namespace utils {

namespace {

using Matrix = CPFilter::Matrix;
using Vector = CPFilter::Vector;
using Quaternion = CPFilter::Quaternion;

const float kDefaultFrequency = 128.0f;
const float kAccelerationGain = 2.0f;
const float kMagneticGain = 8.0f;
// Length the fifth variant gives the published gravity estimate: standard gravity in m/s².
const float kGravity = 9.81f;
const double kPi = 3.14159265358979323846;

bool IsAbnormal(float value)
{
    return std::isnan(value) || value == std::numeric_limits<float>::infinity();
}

Vector Cross(const Vector& w, const Vector& v)
{
    return Vector(w.y() * v.z() - w.z() * v.y(), w.z() * v.x() - w.x() * v.z(), w.x() * v.y() - w.y() * v.x());
}

float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

Quaternion Pure(const Vector& v) { return Quaternion(0.0f, v.x(), v.y(), v.z()); }

Quaternion Negated(const Quaternion& q) { return Quaternion(-q.w(), -q.x(), -q.y(), -q.z()); }

} // namespace

class CPFilterImpl
{
public:
    float m_Dt = 1.0f / kDefaultFrequency;
    float m_KA = kAccelerationGain;
    float m_KM = kMagneticGain;
    float m_Frequency = kDefaultFrequency;
    Vector m_A = Vector::Zero();
    Vector m_M = Vector::Zero();
    Vector m_ErrorA = Vector::Zero();
    Vector m_ErrorM = Vector::Zero();
    Vector m_WeightedA = Vector::Zero();
    Vector m_WeightedM = Vector::Zero();
    Vector m_RotationA = Vector::Zero();
    Vector m_RotationM = Vector::Zero();
    Vector m_G = Vector::Zero();
    Vector m_E = Vector::Zero();
    Vector m_EstimatedG = Vector::Zero();
    Vector m_EstimatedE = Vector::Zero();
    Quaternion m_LastOrientation = Quaternion(1.0f, 0.0f, 0.0f, 0.0f);

    void ResetWorkingState()
    {
        m_ErrorA.setZero();
        m_ErrorM.setZero();
        m_WeightedA.setZero();
        m_WeightedM.setZero();
        m_RotationA.setZero();
        m_RotationM.setZero();
        m_G.setZero();
        m_E.setZero();
    }

    void Update(const Vector& a, const Vector& m, const Vector& w)
    {
        m_A = a;
        m_M = m;
        m_ErrorA = a - m_G;
        m_ErrorM = m - m_E;
        m_WeightedA = m_KA * m_ErrorA;
        m_WeightedM = m_KM * m_ErrorM;
        m_RotationA = Cross(w, m_G);
        m_RotationM = Cross(w, m_E);
        for (int i = 0; i < 3; ++i) {
            m_G[i] = (m_RotationA[i] + m_WeightedA[i]) * m_Dt + m_G[i];
            m_E[i] = (m_RotationM[i] + m_WeightedM[i]) * m_Dt + m_E[i];
        }
        m_EstimatedG = m_G;
        m_EstimatedE = m_E;
    }

    void UpdateFromColumns(const Matrix& sensors) { Update(sensors.col(0), sensors.col(1), sensors.col(2)); }

    // Logs and starts again from zero when `value` went wrong; true when it did.
    bool CheckAbnormal(float value, const Matrix* input)
    {
        if (!IsAbnormal(value))
            return false;
        qDebug("Abnormal situation encountered in CPFilter because of: %f", double(value));
        ResetWorkingState();
        if (input)
            qDebug("Input Mirror: %f,%f,%f", double((*input)(0, 0)), double((*input)(1, 1)), double((*input)(2, 2)));
        return true;
    }

    // The rotation taking the published gravity estimate onto (0, 0, -1), then turning the
    // field about the vertical towards a fixed reference direction.
    Quaternion Levelled() const
    {
        // A fixed tilt about y, used when gravity lies close to the x axis, where the
        // decomposition below (about x, then y) is ill-conditioned. The constant goes into
        // sine and cosine as it is: the tilt is twice the angle, about 40 degrees.
        const float tilt = 0.3488888888888889f;
        const Quaternion r(std::cos(tilt), 0.0f, std::sin(tilt), 0.0f);

        Quaternion g = Pure(m_EstimatedG);
        Quaternion e = Pure(m_EstimatedE);
        g.normalize();
        e.normalize();
        // The tilted pair comes from the unit vectors, so that its components are direction
        // cosines whatever the length of the estimates.
        const Quaternion gTilted = r * g * r.inverse();
        const Quaternion eTilted = r * e * r.inverse();

        // Direction cosines of unit vectors may overshoot 1 by rounding; held in range so
        // that a pose such as one with no gravity along y does not come out as NaN.
        const float c = std::sqrt(std::max(0.0f, 1.0f - g.x() * g.x()));
        const bool tilted = c < 0.1f;
        const Quaternion& G = tilted ? gTilted : g;
        const Quaternion& E = tilted ? eTilted : e;
        // cos and sin of the turn about y that takes G, once turned into the x-z plane,
        // onto the vertical: those of the vector actually used.
        const float cG = tilted ? std::sqrt(std::max(0.0f, 1.0f - G.x() * G.x())) : c;
        const float sG = Sign(G.x());

        const Quaternion qa(std::sqrt((1.0f + cG) / 2.0f), 0.0f, sG * std::sqrt((1.0f - cG) / 2.0f), 0.0f);
        // The turn about x taking G into the x-z plane, below the horizon: cos = -G.z / cG.
        const float t = Sign(-G.y() / cG);
        const float zRatio = std::min(1.0f, std::max(-1.0f, G.z() / cG));
        const Quaternion qb(std::sqrt((1.0f - zRatio) / 2.0f), t * std::sqrt((zRatio + 1.0f) / 2.0f), 0.0f, 0.0f);
        const Quaternion qab = qa * qb;
        Quaternion h = qab * E * qab.inverse();
        h.normalize();

        const float alpha = 0.7f / std::sqrt(0.97999996f);
        const float beta = 0.7f / std::sqrt(alpha * alpha + 0.48999998f);
        const float n = std::sqrt(h.x() * h.x() + h.y() * h.y());
        const float k = (alpha * h.x() + beta * h.y()) / n;
        const float turn = Sign((beta * h.x() - alpha * h.y()) / n);
        Quaternion qh(std::sqrt((1.0f + k) / 2.0f), 0.0f, 0.0f, turn * std::sqrt((1.0f - k) / 2.0f));
        qh.normalize();

        Quaternion q = qh * qa * qb;
        if (tilted)
            q = q * r;
        q.normalize();
        return q;
    }
};

CPFilter::CPFilter()
    : m_Impl(new CPFilterImpl)
{
}

CPFilter::~CPFilter() = default;

void CPFilter::Init()
{
    m_Impl->m_Dt = 1.0f / m_Impl->m_Frequency;
    m_Impl->m_KA = kAccelerationGain;
    m_Impl->m_KM = kMagneticGain;
    m_Impl->m_A.setZero();
    m_Impl->m_M.setZero();
    m_Impl->ResetWorkingState();
}

void CPFilter::Reset()
{
    m_Impl->ResetWorkingState();
}

void CPFilter::UseFrequency(float frequency)
{
    m_Impl->m_Frequency = frequency;
    m_Impl->m_Dt = 1.0f / frequency;
}

CPFilter::Matrix CPFilter::OnlineProcess(const Matrix& sensors)
{
    m_Impl->UpdateFromColumns(sensors);
    m_Impl->CheckAbnormal(m_Impl->m_E.x(), nullptr);
    return EstimateROnline(m_Impl->m_G.data(), m_Impl->m_E.data());
}

CPFilter::Quaternion CPFilter::OnlineProcess2(const Matrix& sensors)
{
    m_Impl->Update(sensors.row(0).transpose(), sensors.row(1).transpose(), sensors.row(2).transpose());
    const Vector& g = m_Impl->m_G;
    const Vector& e = m_Impl->m_E;
    const Vector ge = Cross(g, e);
    Matrix frame;
    frame.row(0) = Cross(ge, g).transpose();
    frame.row(1) = ge.transpose();
    frame.row(2) = g.transpose();
    Quaternion q(frame);
    q.normalize();
    return q;
}

CPFilter::Quaternion CPFilter::OnlineProcess3(const Matrix& sensors)
{
    m_Impl->UpdateFromColumns(sensors);
    Quaternion e = Pure(m_Impl->m_E);
    e.normalize();

    Quaternion qa = Quaternion::FromTwoVectors(Vector(0.0f, 0.0f, -1.0f), m_Impl->m_EstimatedG);
    qa.normalize();
    if (std::fabs(qa.x()) > 0.8f)
        qa = Negated(qa);

    const Quaternion t = qa.inverse() * e * qa;
    const Vector h(t.x(), t.y(), 0.0f);
    Quaternion qh = Quaternion::FromTwoVectors(Vector(-0.22f, 0.07f, 0.0f), h);
    qh.normalize();

    Quaternion q = qa * qh;
    q.normalize();
    if (q.w() < 0.0f)
        q = Negated(q);
    q.normalize();

    m_Impl->CheckAbnormal(m_Impl->m_E.x(), nullptr);
    return q;
}

CPFilter::Quaternion CPFilter::OnlineProcess4(const Matrix& sensors)
{
    m_Impl->UpdateFromColumns(sensors);
    const Quaternion q = m_Impl->Levelled();
    m_Impl->CheckAbnormal(q.x(), &sensors);
    return q;
}

CPFilter::Quaternion CPFilter::OnlineProcess5(const Matrix& sensors)
{
    m_Impl->UpdateFromColumns(sensors);
    Vector& g = m_Impl->m_EstimatedG;
    g = g * (kGravity / g.norm());
    const Quaternion q = m_Impl->Levelled();
    if (!IsAbnormal(q.x()))
        m_Impl->m_LastOrientation = q;
    m_Impl->CheckAbnormal(q.x(), &sensors);
    return q;
}

CPFilter::Matrix CPFilter::EstimateROnline(float* g, float* e) const
{
    const Vector gv(g[0], g[1], g[2]);
    const Vector ev(e[0], e[1], e[2]);
    const Vector ge = Cross(gv, ev);
    Matrix frame;
    frame.row(0) = Cross(ge, gv).transpose();
    frame.row(1) = ge.transpose();
    frame.row(2) = gv.transpose();
    for (int row = 0; row < 3; ++row) {
        const float length = frame.row(row).norm();
        // A zero or undefined row (g and e parallel, or zero) is no direction: leave it zero.
        if (length == 0.0f || std::isnan(length))
            frame.row(row).setZero();
        else
            frame.row(row) /= length;
    }
    return frame;
}

CPFilter::Vector CPFilter::GetEstimatedG() const
{
    return m_Impl->m_EstimatedG;
}

CPFilter::Vector CPFilter::GetEstimatedE() const
{
    return m_Impl->m_EstimatedE;
}

CPFilter::Quaternion CPFilter::GetQuaternionFromMatrix(const Matrix& m)
{
    float w = std::sqrt(std::max(0.0f, (m(0, 0) + m(1, 1) + m(2, 2) + 1.0f) * 0.25f));
    float x = std::sqrt(std::max(0.0f, (m(0, 0) - m(1, 1) - m(2, 2) + 1.0f) * 0.25f));
    float y = std::sqrt(std::max(0.0f, (m(1, 1) - m(0, 0) - m(2, 2) + 1.0f) * 0.25f));
    float z = std::sqrt(std::max(0.0f, (m(2, 2) - (m(0, 0) + m(1, 1)) + 1.0f) * 0.25f));

    // The largest magnitude is the best conditioned; it keeps its sign, the others take
    // theirs from the off-diagonal sums and differences.
    if (w >= x && w >= y && w >= z) {
        x *= Sign(m(2, 1) - m(1, 2));
        y *= Sign(m(0, 2) - m(2, 0));
        z *= Sign(m(1, 0) - m(0, 1));
    } else if (w <= x && x >= y && x >= z) {
        w *= Sign(m(2, 1) - m(1, 2));
        y *= Sign(m(0, 1) + m(1, 0));
        z *= Sign(m(0, 2) + m(2, 0));
    } else if (w <= y && x <= y && y >= z) {
        w *= Sign(m(0, 2) - m(2, 0));
        x *= Sign(m(0, 1) + m(1, 0));
        z *= Sign(m(1, 2) + m(2, 1));
    } else if (w <= z && x <= z && y <= z) {
        w *= Sign(m(1, 0) - m(0, 1));
        x *= Sign(m(0, 2) + m(2, 0));
        y *= Sign(m(1, 2) + m(2, 1));
    } else {
        std::printf("coding error\n");
    }

    const float length = std::sqrt(x * x + y * y + z * z + w * w);
    return Quaternion(w / length, x / length, y / length, z / length);
}

CPFilter::Vector CPFilter::MatrixToEulerAngles(const Matrix& m) const
{
    const float theta = std::acos((m(0, 0) + m(1, 1) + m(2, 2) - 1.0f) * 0.5f);
    const float d = 2.0f * std::sin(theta);
    const float pi = float(kPi);
    return Vector((m(2, 1) - m(1, 2)) / d * pi / 180.0f, (m(0, 2) - m(2, 0)) / d * pi / 180.0f,
                  (m(1, 0) - m(0, 1)) / d * pi / 180.0f);
}

CPFilter::Vector CPFilter::MatrixToEulerAngles2(const Matrix& m) const
{
    const float halfPi = float(kPi / 2.0);
    if (m(1, 0) > 0.998f)
        return Vector(std::atan2(m(0, 2), m(2, 2)), halfPi, 0.0f);
    if (m(1, 0) < -0.998f)
        return Vector(std::atan2(m(0, 2), m(2, 2)), -halfPi, 0.0f);
    return Vector(std::atan2(-m(2, 0), m(0, 0)), std::asin(m(1, 0)), std::atan2(-m(1, 2), m(1, 1)));
}

} // namespace utils
} // namespace kel
} // namespace dorvan
