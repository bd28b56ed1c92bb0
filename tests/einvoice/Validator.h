// The official e-invoice validator, which lives beside the project
// (EINVOICE_VALIDATE names it): run on the files a test wrote.
#pragma once

#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTest>

namespace samples {

// The validator's verdict on files checked in one call: the FAIL lines of
// each file (by its path), or the reason it could not run.
struct Verdict {
    int exitCode = -1;
    QString output;
    QStringList failsOf(const QString &path) const
    {
        QStringList fails;
        for (const QString &l : output.split('\n'))
            if (l.startsWith(QStringLiteral("FAIL ") + path + ':'))
                fails.append(l);
        return fails;
    }
    // Every line of `path` that names `rule`: failures, warnings and notes alike.
    QStringList linesNaming(const QString &path, const QString &rule) const
    {
        QStringList lines;
        for (const QString &l : output.split('\n'))
            if (l.contains(path + ':') && l.contains(rule))
                lines.append(l);
        return lines;
    }
};

// Exit code 2, as the validator answers for a tool it lacks, also when the
// validator itself is not there: it lives beside the project, not in it.
inline Verdict validate(const QStringList &files, bool xrechnung = false)
{
    if (!QFileInfo(QStringLiteral(EINVOICE_VALIDATE)).isExecutable())
        return {2, QStringLiteral("there is no validator at %1").arg(QStringLiteral(EINVOICE_VALIDATE))};
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments;
    if (xrechnung)
        arguments << "--xrechnung";
    run.start(QStringLiteral(EINVOICE_VALIDATE), arguments + files);
    if (!run.waitForFinished(600000))
        return {-1, QStringLiteral("the validator did not finish: ") + run.errorString()};
    return {run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1, QString::fromUtf8(run.readAll())};
}

// Fails the test with the validator's report unless every file passes; skips
// it, saying why, when the validator cannot run here. Call it last in a test.
inline void expectValid(const QStringList &files, bool xrechnung = false)
{
    const Verdict verdict = validate(files, xrechnung);
    if (verdict.exitCode == 2)
        QSKIP(qPrintable("the validator cannot run here: " + verdict.output));
    QVERIFY2(verdict.exitCode == 0, qPrintable(verdict.output));
}

} // namespace samples
