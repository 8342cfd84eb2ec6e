#pragma once

namespace dorvan {
namespace quor {
namespace sismara {

class TabInterface;
class TabInterfaceImpl;

// What each helper of a raw data page (TabInterface) works on: the page, for its slots and as
// the parent of the widgets the helper makes, and the page's shared state.
class RawPagePart
{
public:
    RawPagePart(TabInterface* page, TabInterfaceImpl* impl)
        : q(page)
        , d(impl)
    {
    }

protected:
    TabInterface* const q;
    TabInterfaceImpl* const d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
