#include "Evidence.h"

#include <QDir>
#include <QPixmap>
#include <QSet>
#include <QWidget>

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

} // namespace quortest
