#pragma once

namespace dorvan {
namespace kel {
namespace utils {

// One function-local instance per class, created by the first GetInstance().
// The first call must come before a second thread can make one: creation is
// not guarded. Classes whose one instance must be shared by every library
// declare an exported specialisation of GetInstance() (see LogRouter.h),
// because with hidden symbols each library would otherwise get its own static.
template <class T>
class Singleton
{
public:
    static T* GetInstance()
    {
        static T s_Instance;
        return &s_Instance;
    }

protected:
    Singleton() = default;
    virtual ~Singleton() = default;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
