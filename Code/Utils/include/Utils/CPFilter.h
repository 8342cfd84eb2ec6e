#pragma once

#include <Utils/UtilsExport.h>

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

class CPFilterImpl;

// Complementary orientation filter for an inertial sensor. Every step takes one reading of
// acceleration a, magnetic field m and angular rate w, pulls its estimates of gravity (g)
// and of the Earth's field (e) in the sensor frame towards a and m with the gains kA = 2
// and kM = 8, and turns them with w:
//     g <- g + dt * (w x g + kA * (a - g)),   e <- e + dt * (w x e + kM * (m - e)).
// The orientation comes from the two estimates, as a rotation matrix or as a quaternion.
// Single precision throughout. An estimate that becomes +inf or NaN is logged and the
// working state starts again from zero.
class UTILS_EXPORT CPFilter
{
public:
    using Matrix = Eigen::Matrix<float, 3, 3, 0, 3, 3>;
    using Vector = Eigen::Matrix<float, 3, 1, 0, 3, 1>;
    using Quaternion = Eigen::Quaternion<float, 0>;

    // 128 Hz (dt = 1/128), kA = 2, kM = 8, estimates 0.
    CPFilter();
    ~CPFilter();

    CPFilter(const CPFilter&) = delete;
    CPFilter& operator=(const CPFilter&) = delete;

    // Gains back to 2 and 8, dt from the frequency, readings and working estimates to 0.
    void Init();
    // Errors, terms and working estimates to 0; readings, gains and frequency are kept.
    void Reset();
    void UseFrequency(float frequency);

    // The readings are the columns a, m, w of `sensors`; returns the rotation matrix whose
    // rows are the unit vectors (g x e) x g, g x e and g (a zero row where undefined).
    Matrix OnlineProcess(const Matrix& sensors);
    // The readings are the rows a, m, w; the same frame, not normalised, as a quaternion.
    Quaternion OnlineProcess2(const Matrix& sensors);
    // The rotation taking (0, 0, -1) onto g, turned about it so that the reference
    // direction (-0.22, 0.07, 0) goes onto the part of e normal to g.
    Quaternion OnlineProcess3(const Matrix& sensors);
    // The rotation taking g onto (0, 0, -1), then turning the field about the vertical.
    Quaternion OnlineProcess4(const Matrix& sensors);
    // As OnlineProcess4 with the published gravity estimate scaled to 9.81.
    Quaternion OnlineProcess5(const Matrix& sensors);

    // The frame of OnlineProcess built from two 3-vectors.
    Matrix EstimateROnline(float* g, float* e) const;

    Vector GetEstimatedG() const;
    Vector GetEstimatedE() const;

    // The unit quaternion of a rotation matrix.
    Quaternion GetQuaternionFromMatrix(const Matrix& rotation);
    // The unit rotation axis scaled by pi/180.
    Vector MatrixToEulerAngles(const Matrix& rotation) const;
    // (yaw, pitch, roll) with rotation = Ry(yaw) Rz(pitch) Rx(roll); pitch is held at
    // +-pi/2 (roll 0) where |rotation(1,0)| > 0.998.
    Vector MatrixToEulerAngles2(const Matrix& rotation) const;

private:
    std::unique_ptr<CPFilterImpl> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
