#pragma once

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

namespace dorvan {
namespace kel {
namespace utils {

// Objects that hand out shared pointers to themselves. Copying an object copies
// no ownership: boost::enable_shared_from_this starts each copy without an owner.
template <class T>
struct SharedFromThis : public boost::enable_shared_from_this<T>
{
    // Throws boost::bad_weak_ptr when no shared pointer owns the object.
    boost::shared_ptr<T> This() { return this->shared_from_this(); }
    boost::shared_ptr<const T> This() const { return this->shared_from_this(); }
};

} // namespace utils
} // namespace kel
} // namespace dorvan
