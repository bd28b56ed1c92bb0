// Reading a PDF back with poppler's tools: its words and their boxes.
#pragma once

#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace support {

struct Word {
    int page; // 0-based
    QString text;
    QRectF box; // points from the page's top-left corner
};

// Blocks until the tool ends. Any failure ends the whole test program through qFatal, so callers
// need no error path and get only the output of a run with exit code 0.
inline QString runTool(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        qFatal("%s is missing; scripts/setup installs poppler-utils", qPrintable(tool));
    QProcess process;
    process.start(program, arguments);
    // The wait is also false when the program could not start or runs past 30 seconds; the exit
    // code is read only once it has ended.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(tool), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The words of a PDF with their boxes, through pdftotext -bbox.
inline QList<Word> readWords(const QString &pdf, QSizeF *pageSize = nullptr)
{
    const QString html = runTool("pdftotext", {"-bbox", pdf, "-"});
    static const QRegularExpression pageTag(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
    static const QRegularExpression wordTag(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    QList<Word> words;
    // The first page tag raises this to 0, so words take the index of the page tag last seen.
    int page = -1;
    for (const QString &line : html.split('\n')) {
        if (const auto m = pageTag.match(line); m.hasMatch()) {
            ++page;
            // Each page overwrites the size, so the last page's remains; without a page tag the
            // caller's value stays untouched.
            if (pageSize)
                *pageSize = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
        } else if (const auto w = wordTag.match(line); w.hasMatch()) {
            // Corners 10,20 and 40,32 give a box 30 wide and 12 high.
            const QPointF topLeft(w.captured(1).toDouble(), w.captured(2).toDouble());
            const QPointF bottomRight(w.captured(3).toDouble(), w.captured(4).toDouble());
            words.append({page, w.captured(5).replace("&amp;", "&"), QRectF(topLeft, bottomRight)});
        }
    }
    return words;
}

} // namespace support
