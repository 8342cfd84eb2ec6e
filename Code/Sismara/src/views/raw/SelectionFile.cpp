#include "views/raw/SelectionFile.h"

#include <Utils/FileToRead.h>
#include <Utils/WholeFile.h>

#include <QFile>

#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {
namespace selectionfile {

QByteArray Format(const QVector<QRectF>& selections)
{
    QByteArray text;
    for (const QRectF& selection : selections) {
        const double values[] = {selection.x(), selection.y(), selection.width(), selection.height()};
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                text.append(';');
            text.append(QByteArray::number(values[i], 'g', 10));
        }
        text.append('\n');
    }
    return text;
}

Contents Parse(const QByteArray& text)
{
    Contents contents;
    int number = 0;
    static const QByteArray BYTE_ORDER_MARK("\xEF\xBB\xBF");
    const QByteArray body = text.startsWith(BYTE_ORDER_MARK) ? text.mid(BYTE_ORDER_MARK.size()) : text;
    for (const QByteArray& rawLine : body.split('\n')) {
        ++number;
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty())
            continue;
        QList<QByteArray> parts;
        for (const QByteArray& part : line.split(';'))
            if (!part.isEmpty())
                parts.append(part);
        double values[4];
        bool good = parts.size() >= 4;
        for (int i = 0; i < 4 && good; ++i)
            values[i] = parts[i].trimmed().toDouble(&good);
        // inf and nan convert, but bound no stretch of a recording.
        for (int i = 0; i < 4 && good; ++i)
            good = std::isfinite(values[i]);
        if (good && values[2] < 0.0)
            contents.backwardLines.append(number);
        else if (good)
            contents.selections.append(QRectF(values[0], values[1], values[2], values[3]));
        else
            contents.skippedLines.append(number);
    }
    return contents;
}

bool Write(const QString& path, const QVector<QRectF>& selections, QString* error)
{
    return kel::utils::WriteWholeFile(path, Format(selections), error);
}

Contents Read(const QString& path, QString* problem)
{
    // A named pipe or a device would hold the window in open() or in readAll() for ever; a file
    // the user may not read, or an empty one, is named with the reason.
    *problem = kel::utils::FileToOpenProblem(path);
    if (!problem->isEmpty())
        return Contents();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("Could not open file.");
        return Contents();
    }
    return Parse(file.readAll());
}

} // namespace selectionfile
} // namespace sismara
} // namespace quor
} // namespace dorvan
