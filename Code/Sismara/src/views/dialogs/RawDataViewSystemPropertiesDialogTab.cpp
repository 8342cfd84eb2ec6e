#include "views/dialogs/RawDataViewSystemPropertiesDialogTab.h"

#include <Utils/TypedNumberBox.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>

namespace dorvan {
namespace quor {
namespace sismara {

const QString RawDataViewSystemPropertiesDialogTab::AUTO_OFFSET_KEY = QStringLiteral("/Properties/RawDataView/AutoOffset");
const QString RawDataViewSystemPropertiesDialogTab::OVERLAY_DIGITAL_KEY =
    QStringLiteral("/Properties/RawDataView/OverlayDigital");
const QString RawDataViewSystemPropertiesDialogTab::OVERLAY_DIGITAL_COLOR_KEY =
    QStringLiteral("/Properties/RawDataView/OverlayDigitalColor");
const QString RawDataViewSystemPropertiesDialogTab::NUMBER_OF_AVERAGES_KEY =
    QStringLiteral("/Properties/RawDataView/NumberOfAverages");

RawDataViewSystemPropertiesDialogTab::RawDataViewSystemPropertiesDialogTab(QWidget* parent)
    : SystemPropertiesDialogTab(parent, true)
{
    auto* colourRow = new QWidget;
    auto* colourLayout = new QHBoxLayout(colourRow);
    m_Swatch = new QLabel;
    m_Swatch->setMaximumHeight(25);
    m_Select = new QPushButton(tr("Select"));
    colourLayout->addWidget(m_Swatch);
    colourLayout->addWidget(m_Select);
    connect(m_Select, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(Qt::white, nullptr, QString());
        // A cancelled dialog answers an invalid colour: the previous one stays.
        if (chosen.isValid())
            ShowColour(chosen);
    });

    m_AutoOffset = new QCheckBox;
    m_OverlayDigital = new QCheckBox;
    m_Swatch->setEnabled(false);
    m_Select->setEnabled(false);
    connect(m_OverlayDigital, &QCheckBox::stateChanged, this, [this](int state) {
        m_Swatch->setEnabled(state == Qt::Checked);
        m_Select->setEnabled(state == Qt::Checked);
    });

    // A check state saved as 2 reads back as true.
    QSettings settings;
    m_AutoOffset->setChecked(settings.value(AUTO_OFFSET_KEY, false).toBool());
    m_OverlayDigital->setChecked(settings.value(OVERLAY_DIGITAL_KEY, false).toBool());
    ShowColour(QColor(settings.value(OVERLAY_DIGITAL_COLOR_KEY, QStringLiteral("#00FF00")).toString()));

    m_Averages = new kel::utils::TypedNumberBox;
    m_Averages->SetName(QStringLiteral("number of averages"));
    m_Averages->SetWholeNumber(true);
    m_Averages->setRange(1, 20000);
    m_Averages->setValue(settings.value(NUMBER_OF_AVERAGES_KEY, 512).toInt());

    QFormLayout* form = GetFormLayout();
    form->addRow(tr("Always offset the data:"), m_AutoOffset);
    form->addRow(tr("Always overlay digital data:"), m_OverlayDigital);
    form->addRow(tr("Digital value color:"), colourRow);
    form->addRow(tr("Number of averages:"), m_Averages);
}

void RawDataViewSystemPropertiesDialogTab::ShowColour(const QColor& colour)
{
    m_Colour = colour;
    m_Swatch->setStyleSheet(QStringLiteral("QLabel { background-color : %1}").arg(m_Colour.name()));
}

void RawDataViewSystemPropertiesDialogTab::SaveProperties()
{
    QSettings settings;
    settings.setValue(AUTO_OFFSET_KEY, static_cast<unsigned>(m_AutoOffset->checkState()));
    settings.setValue(OVERLAY_DIGITAL_KEY, static_cast<unsigned>(m_OverlayDigital->checkState()));
    settings.setValue(OVERLAY_DIGITAL_COLOR_KEY, m_Colour.name());
    settings.setValue(NUMBER_OF_AVERAGES_KEY, static_cast<unsigned>(m_Averages->value()));
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
