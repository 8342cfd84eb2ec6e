#include "views/WrappedText.h"

#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

namespace dorvan {
namespace quor {
namespace sismara {
namespace wrappedtext {

namespace {

// The characters after which a long word (a path, a file's name) breaks best.
bool BreaksAfter(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('-') ||
           c == QLatin1Char('.');
}

// The length of the longest start of `word` that fits `width` (at least one character, so a
// line too narrow for any still moves on), not splitting a character written in two units.
int FittingLength(const QString& word, const QFontMetrics& metrics, int width)
{
    int low = 1;
    int high = word.size();
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(word.left(middle)) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    if (low < word.size() && low > 1 && word.at(low - 1).isHighSurrogate())
        --low;
    return low;
}

// The pieces of a word wider than `width`, each as wide as fits, the last one the rest.
QStringList Pieces(QString word, const QFontMetrics& metrics, int width)
{
    QStringList pieces;
    while (metrics.horizontalAdvance(word) > width) {
        int length = FittingLength(word, metrics, width);
        for (int at = length - 1; at >= length / 2 && at > 0; --at)
            if (BreaksAfter(word.at(at))) {
                length = at + 1;
                break;
            }
        pieces << word.left(length);
        word = word.mid(length);
    }
    pieces << word;
    return pieces;
}

QStringList WrappedParagraph(const QString& paragraph, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    QString line;
    for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (metrics.horizontalAdvance(joined) <= width) {
            line = joined;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        QStringList pieces = Pieces(word, metrics, width);
        line = pieces.takeLast();
        lines << pieces;
    }
    lines << line;
    return lines;
}

} // namespace

QString Wrapped(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n')))
        lines << WrappedParagraph(paragraph, metrics, width);
    return lines.join(QLatin1Char('\n'));
}

QString LongWordsBroken(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList paragraphs;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QStringList words;
        for (const QString& word : paragraph.split(QLatin1Char(' ')))
            words << Pieces(word, metrics, width).join(QLatin1Char('\n'));
        paragraphs << words.join(QLatin1Char(' '));
    }
    return paragraphs.join(QLatin1Char('\n'));
}

int LineWidth(const QFontMetrics& metrics, int screenWidth)
{
    // A frame, margins and indent take a few pixels on each side; two average characters leave
    // room for them and for a glyph reaching past its advance.
    const int room = screenWidth - 2 * metrics.averageCharWidth() - 8;
    return std::max(metrics.averageCharWidth(), std::min(80 * metrics.averageCharWidth(), room));
}

} // namespace wrappedtext
} // namespace sismara
} // namespace quor
} // namespace dorvan
