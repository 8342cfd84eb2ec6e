/*
 * Shows a colour as a swatch with its text and lets the user pick another in a dialog. setValue
 * updates the stored colour and both labels without a signal; OnButtonClicked calls it and then
 * emits valueChanged, so the signal stands for a user's choice alone. The constructor ends with
 * setValue, which fills the labels made before.
 */
#include "ColorText.h"

#include <Utils/QtColorEditWidget.h>

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace dorvan {
namespace kel {
namespace utils {

namespace {

// A square of the colour over a checkerboard, so that transparency shows.
QPixmap Swatch(const QColor& color, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    const int half = size / 2;
    painter.fillRect(0, 0, half, half, Qt::lightGray);
    // The second square takes the odd pixel: size 15 gives half 7 and a square of 8.
    painter.fillRect(half, half, size - half, size - half, Qt::lightGray);
    if (color.isValid())
        painter.fillRect(0, 0, size, size, color);
    painter.setPen(Qt::darkGray);
    // The outline drawn by this pen reaches one pixel past the given width and height, hence size
    // - 1 to keep the right and bottom edges inside.
    painter.drawRect(0, 0, size - 1, size - 1);
    return pixmap;
}

} // namespace

struct QtColorEditWidget::Impl
{
    QColor color;
    QLabel* swatch;
    QLabel* text;
    QToolButton* button;
};

QtColorEditWidget::QtColorEditWidget(QWidget* parent)
    : QWidget(parent)
    , m_Impl(new Impl{QColor(), new QLabel(this), new QLabel(this), new QToolButton(this)})
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_Impl->swatch);
    layout->addWidget(m_Impl->text, 1);
    layout->addWidget(m_Impl->button);
    m_Impl->button->setText(QStringLiteral("..."));
    m_Impl->button->setToolTip(tr("Choose a colour"));
    setFocusProxy(m_Impl->button);
    connect(m_Impl->button, &QToolButton::clicked, this, &QtColorEditWidget::OnButtonClicked);
    setValue(QColor(Qt::black));
}

QtColorEditWidget::~QtColorEditWidget() = default;

QColor QtColorEditWidget::value() const
{
    return m_Impl->color;
}

QToolButton* QtColorEditWidget::button() const
{
    return m_Impl->button;
}

void QtColorEditWidget::setValue(const QColor& value)
{
    m_Impl->color = value;
    m_Impl->swatch->setPixmap(Swatch(value, fontMetrics().height()));
    m_Impl->text->setText(ColorText(value));
}

void QtColorEditWidget::OnButtonClicked()
{
    const QColor chosen =
        QColorDialog::getColor(m_Impl->color, this, tr("Select Color"), QColorDialog::ShowAlphaChannel);
    // A cancelled dialog returns an invalid colour; the old one then stays.
    if (!chosen.isValid() || chosen == m_Impl->color)
        return;
    setValue(chosen);
    emit valueChanged(chosen);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
