// How a benchmark with widgets starts: on the offscreen platform unless one is
// chosen, printing only real errors (the headless platform's notes on raising
// windows say nothing about speed). Call before the QApplication is made.
#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace bench {

inline void runHeadless()
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen").toUtf8());
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtWarningMsg && type != QtInfoMsg && type != QtDebugMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
}

} // namespace bench
