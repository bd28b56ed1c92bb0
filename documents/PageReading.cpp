#include "PageReading.h"

#include "PagePainter.h"

#include <QStringList>

#include <algorithm>

namespace documents {

namespace {

struct PlacedText {
    QRectF rect;
    QString text;
};

struct ReadingLine {
    double top = 0, bottom = 0;
    QList<PlacedText> texts;
};

// Two texts share a line when each one's middle lies within the other's
// height: a large title beside a line of small print stands apart from it, and
// plain overlap would chain a tall text onto the rows above and below it.
bool sharesLine(const ReadingLine &line, const QRectF &rect)
{
    const double lineMiddle = (line.top + line.bottom) / 2;
    const double middle = rect.center().y();
    return middle >= line.top && middle <= line.bottom && lineMiddle >= rect.top() && lineMiddle <= rect.bottom();
}

} // namespace

QString pageReadingText(const Page &page)
{
    QList<PlacedText> texts;
    for (const PageItem &item : page.items)
        if ((item.kind == PageItem::Kind::Text || item.kind == PageItem::Kind::TextInBox)
            && !item.text.trimmed().isEmpty())
            texts.append({textLineRect(item), item.text.trimmed()});
    std::stable_sort(texts.begin(), texts.end(),
                     [](const PlacedText &a, const PlacedText &b) { return a.rect.top() < b.rect.top(); });

    QList<ReadingLine> lines;
    for (const PlacedText &text : std::as_const(texts)) {
        if (lines.isEmpty() || !sharesLine(lines.last(), text.rect)) {
            lines.append({text.rect.top(), text.rect.bottom(), {text}});
            continue;
        }
        lines.last().texts.append(text);
    }

    QStringList read;
    for (ReadingLine &line : lines) {
        std::stable_sort(line.texts.begin(), line.texts.end(),
                         [](const PlacedText &a, const PlacedText &b) { return a.rect.left() < b.rect.left(); });
        QStringList words;
        for (const PlacedText &text : std::as_const(line.texts))
            words.append(text.text);
        read.append(words.join(QLatin1Char('\t')));
    }
    return read.join(QLatin1Char('\n'));
}

} // namespace documents
