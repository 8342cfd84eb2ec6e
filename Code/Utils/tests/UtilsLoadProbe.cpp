// Links only Utils: reports whether the orientation converters are registered before
// any code of the program runs. Utils logs its registrations while it loads and its
// unregistrations while it unloads, to the standard error stream.
#include <Utils/EulerAngle.h>
#include <Utils/VariantRegistry.h>

#include <cstdio>

int main()
{
    using namespace dorvan::kel::utils;
    // qMetaTypeId only looks the id up: Utils registered it while loading.
    const int euler = QMetaType::type("dorvan::kel::utils::EulerAngle");
    const bool toEuler = euler != 0 && IsVariantConverterRegistered(QMetaType::QQuaternion, euler);
    const bool toQuaternion = euler != 0 && IsVariantConverterRegistered(euler, QMetaType::QQuaternion);
    std::printf("quaternion->euler %d\neuler->quaternion %d\n", toEuler ? 1 : 0, toQuaternion ? 1 : 0);
    return toEuler && toQuaternion ? 0 : 1;
}
