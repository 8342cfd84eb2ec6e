#pragma once

#include <Sismara/views/SystemPropertiesDialogTab.h>

#include <QColor>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

namespace dorvan {
namespace kel {
namespace utils {
class TypedNumberBox;
}
} // namespace kel
} // namespace dorvan

namespace dorvan {
namespace quor {
namespace sismara {

// The raw-data view's defaults: automatic offset, the digital overlay and its colour, and the
// number of averages of the RMS series.
class RawDataViewSystemPropertiesDialogTab : public SystemPropertiesDialogTab
{
    Q_OBJECT

public:
    static const QString AUTO_OFFSET_KEY;
    static const QString OVERLAY_DIGITAL_KEY;
    static const QString OVERLAY_DIGITAL_COLOR_KEY;
    static const QString NUMBER_OF_AVERAGES_KEY;

    explicit RawDataViewSystemPropertiesDialogTab(QWidget* parent);

    void SaveProperties() override;

private:
    void ShowColour(const QColor& colour);

    QCheckBox* m_AutoOffset = nullptr;
    QCheckBox* m_OverlayDigital = nullptr;
    QLabel* m_Swatch = nullptr;
    QColor m_Colour;
    QPushButton* m_Select = nullptr;
    kel::utils::TypedNumberBox* m_Averages = nullptr;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
