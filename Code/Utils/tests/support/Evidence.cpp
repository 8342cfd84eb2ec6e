#include "Evidence.h"

#include <QDir>
#include <QPixmap>
#include <QSet>
#include <QWidget>

#include <algorithm>

namespace quortest {

QImage GrabEvidence(QWidget* widget, const QString& name)
{
    const QImage image = widget->grab().toImage();
    KeepEvidence(image, name);
    return image;
}

void KeepEvidence(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("QUOR_EVIDENCE_DIR");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

int DistinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            colours.insert(line[x]);
    }
    return colours.size();
}

int DarkestGrey(const QImage& image, const QRect& area)
{
    // A grab of a widget that fills no background of its own is transparent where nothing
    // opaque is drawn: each pixel is taken as it shows over white.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const QRect inside = area & argb.rect();
    int darkest = 255;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const int alpha = qAlpha(line[x]);
            darkest = std::min(darkest, (qGray(line[x]) * alpha + 255 * (255 - alpha)) / 255);
        }
    }
    return darkest;
}

} // namespace quortest
