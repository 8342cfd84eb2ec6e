#pragma once

namespace dorvan {
namespace quor {
namespace lumbara {

// The module keeps no state: the readers read the resources anew at every call.
class LumbaraImpl
{
};

} // namespace lumbara
} // namespace quor
} // namespace dorvan
