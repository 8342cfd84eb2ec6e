#include "views/plots/WholeWordTitles.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>

#include <qwt_text.h>
#include <qwt_text_engine.h>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// Qwt's plain text engine with its word wrapping done here, between words: the text is drawn
// and measured on the lines broken here, with Qt's wrapping switched off.
class WholeWordEngine : public QwtPlainTextEngine
{
public:
    double heightForWidth(const QFont& font, int flags, const QString& text, double width) const override
    {
        if ((flags & Qt::TextWordWrap) == 0)
            return QwtPlainTextEngine::heightForWidth(font, flags, text, width);
        return QwtPlainTextEngine::heightForWidth(font, flags & ~Qt::TextWordWrap,
                                                  LinesOfWholeWords(text, QFontMetricsF(font), width), width);
    }

    void draw(QPainter* painter, const QRectF& rect, int flags, const QString& text) const override
    {
        if ((flags & Qt::TextWordWrap) == 0) {
            QwtPlainTextEngine::draw(painter, rect, flags, text);
            return;
        }
        const QFontMetricsF metrics(painter->font(), painter->device());
        QwtPlainTextEngine::draw(painter, rect, flags & ~Qt::TextWordWrap,
                                 LinesOfWholeWords(text, metrics, rect.width()));
    }
};

} // namespace

QString LinesOfWholeWords(const QString& text, const QFontMetricsF& metrics, double width)
{
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (line.isEmpty() || metrics.horizontalAdvance(joined) <= width) {
                line = joined;
                continue;
            }
            lines << line;
            line = word;
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

void WrapTitlesBetweenWords()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Under a format of its own: Qwt looks at every other format's engine before the plain
    // one for a text in its automatic format, and would delete the plain engine it replaced,
    // which the texts made before would still point to. The rich text engine comes first and
    // takes what it renders.
    QwtText::setTextEngine(QwtText::TextFormat(QwtText::OtherFormat + 1), new WholeWordEngine);
}

namespace {

// In place as the library is loaded: a text takes its engine when it is given its string, so
// the titles of the first plots must find it there.
const bool WRAPPED_AT_LOAD = (WrapTitlesBetweenWords(), true);

} // namespace

} // namespace sismara
} // namespace quor
} // namespace dorvan
