// An invoice written to a real PDF and read back as words and printed lines,
// and the words of the untaxed sample page as an earlier build printed them.
#pragma once

#include "DocumentOutput.h"
#include "InvoiceLayout.h"
#include "PdfWords.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace support {

inline QString writePdf(const documents::InvoiceData &data, const QTemporaryDir &dir,
                        const QString &name = "invoice.pdf")
{
    documents::PrintDocument document;
    documents::DocumentState state;
    documents::subGenerateInvoice(document, data, state);
    const QString path = dir.filePath(name);
    QString error;
    if (!documents::ConvertToPdf(document, path, &error))
        qFatal("%s", qPrintable(error));
    return path;
}

// The words of one printed line: same page, middles within a few points.
struct TextLine {
    int page;
    QList<Word> words; // left to right
    QString text() const
    {
        QStringList texts;
        for (const Word &word : words)
            texts << word.text;
        return texts.join(' ');
    }
};

inline QList<TextLine> textLines(const QList<Word> &words)
{
    QList<TextLine> lines;
    for (const Word &word : words) {
        auto it = std::find_if(lines.begin(), lines.end(), [&](const TextLine &l) {
            return l.page == word.page && std::abs(l.words.first().box.center().y() - word.box.center().y()) < 4;
        });
        if (it == lines.end())
            lines.append({word.page, {word}});
        else
            it->words.append(word);
    }
    for (TextLine &l : lines)
        std::sort(l.words.begin(), l.words.end(),
                  [](const Word &a, const Word &b) { return a.box.left() < b.box.left(); });
    return lines;
}

// What is wrong with where the words stand: a word off the page, or two
// overlapping; empty when nothing is. Lines of a block stand 10 points apart,
// so a 10-point word's box reaches 1.3 points into the next line's: ascender
// and descender, not ink over ink.
inline QString misplacedWord(const QList<Word> &words, const QSizeF &page)
{
    for (const Word &word : words) {
        if (!QRectF(QPointF(0, 0), page).contains(word.box))
            return word.text + " leaves the page";
        for (const Word &other : words)
            if (&other != &word && other.page == word.page) {
                const QRectF common = word.box.intersected(other.box);
                if (common.width() >= 0.5 && common.height() >= 2)
                    return QStringLiteral("\"%1\" overlaps \"%2\"").arg(word.text, other.text);
            }
    }
    return {};
}

// The word boxes of sampleInvoice(numberedLines(30)) with sampleLogo(), as the
// layout without tax data printed them.
inline QList<Word> recordedWords()
{
    const QString path = QStringLiteral(TEST_SOURCE_DIR "/untaxed_invoice_words.txt");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("%s is missing", qPrintable(path));
    QList<Word> words;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QStringList parts = QString::fromUtf8(line).split(' ');
        if (parts.size() < 6)
            continue;
        words.append({parts[0].toInt(), parts.mid(5).join(' '),
                      QRectF(QPointF(parts[1].toDouble(), parts[2].toDouble()),
                             QPointF(parts[3].toDouble(), parts[4].toDouble()))});
    }
    return words;
}

// The lines of `actual` made of words that `expected` does not hold at the
// same place, as "page text", sorted; `expected` keeps the words not found.
inline QStringList addedLines(QList<Word> &expected, const QList<Word> &actual)
{
    QList<Word> added;
    for (const Word &word : actual) {
        const auto same = std::find_if(expected.begin(), expected.end(), [&](const Word &w) {
            return w.page == word.page && w.text == word.text
                && (w.box.topLeft() - word.box.topLeft()).manhattanLength() < 0.01;
        });
        if (same == expected.end())
            added.append(word);
        else
            expected.erase(same);
    }
    QStringList texts;
    for (const TextLine &l : textLines(added))
        texts << QString::number(l.page) + " " + l.text();
    texts.sort();
    return texts;
}

} // namespace support
