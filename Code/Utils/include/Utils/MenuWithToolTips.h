#pragma once

#include <Utils/UtilsExport.h>

#include <QMenu>

namespace dorvan {
namespace kel {
namespace utils {

// A menu that shows the tool tip of the action under the mouse, and hides it on any other
// event.
class UTILS_EXPORT MenuWithToolTips : public QMenu
{
public:
    explicit MenuWithToolTips(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
