#pragma once

#include <Utils/UtilsExport.h>

#include <QColor>
#include <QWidget>

#include <memory>

class QToolButton;

namespace dorvan {
namespace kel {
namespace utils {

// A colour editor for a form row: a swatch, the colour as "[red, green, blue] (alpha)" and a
// "..." button that opens a colour dialog with an alpha channel. A colour accepted in the
// dialog becomes the value and is announced; a cancelled dialog changes nothing.
class UTILS_EXPORT QtColorEditWidget : public QWidget
{
    Q_OBJECT

public:
    explicit QtColorEditWidget(QWidget* parent = nullptr);
    ~QtColorEditWidget() override;

    QColor value() const;
    QToolButton* button() const;

public slots:
    // Shows the colour without announcing it.
    void setValue(const QColor& value);

signals:
    void valueChanged(const QColor& value);

private:
    void OnButtonClicked();

    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
