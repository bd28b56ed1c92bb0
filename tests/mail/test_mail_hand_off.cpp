// Handing the message to the desktop's mail program: xdg-email started with
// one argument per value, never through a shell.
#include "DesktopMailHandOff.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest>

#include <thread>

using namespace mail;

// Tests passing a message to xdg-email by running it as a real child process. init() gives each
// test a new folder and puts it first on PATH, so a script written there by standIn() or
// standInThatStays() is found before the system's program; cleanup() restores PATH. The scripts
// leave files behind, either the arguments they got or a mark that they started, and the tests
// compare these with the SendResult returned. One test uses the installed xdg-email instead,
// inside an environment that StandInDesktop sets up and takes down.
class MailHandOffTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { qputenv("PATH", m_path); }
    void argumentsReachTheMailProgramUntouched();
    void failingMailProgramIsReported();
    void missingMailProgramIsReported();
    void emptySubjectOrBodyIsLeftOut_data();
    void emptySubjectOrBodyIsLeftOut();
    void mailProgramStillOpenHasTheMessage();
    void cancelReturnsAtOnce();

private:
    // A stand-in xdg-email, first on PATH, that writes each argument on a line
    // of its own (NUL-separated) and exits with `status`.
    void standIn(int status)
    {
        QFile script(m_dir->filePath("xdg-email"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The shell's printf repeats its format for each argument and ends each with a NUL, so an
        // argument holding line breaks stays in one piece. The line on standard error is what the
        // failure test looks for in the description.
        script.write(
            QStringLiteral("#!/bin/sh\nprintf '%s\\0' \"$@\" > '%1'\necho 'no mail program configured' >&2\nexit %2\n")
                .arg(m_dir->filePath("arguments"))
                .arg(status)
                .toUtf8());
        // Closing writes out the buffered text before the script can be run; the execute
        // permission is needed to start it by name.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QStringList recordedArguments() const
    {
        QFile f(m_dir->filePath("arguments"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList args = QString::fromUtf8(f.readAll()).split(QChar(0));
        // Each argument ends with a NUL, so splitting leaves an empty piece after the last one:
        // "a", NUL, "b", NUL gives "a", "b" and "".
        args.removeLast();
        return args;
    }
    MailMessage message() const
    {
        MailMessage m;
        m.recipients = {{"Bayside Marina", "office@bayside.example"}, {"Ana", "ana@home.example"}};
        // The semicolon, $(...), backquotes, quotes and line break would each mean something to a
        // shell, so the text arrives unchanged only if none interprets it. The dash and "ä" check
        // the encoding, and the space in the attachment's name checks that a path is not split.
        m.subject = QStringLiteral("Invoice 1001; $(touch /tmp/x) `id` – März");
        m.body = QStringLiteral("Line one\nLine 'two' \"quoted\" & more");
        m.attachmentPath = m_dir->filePath("1001 copy.pdf");
        return m;
    }
    // A stand-in xdg-email that notes it started and stays, as xdg-email does
    // while the mail program it started in the foreground is open.
    void standInThatStays()
    {
        QFile script(m_dir->filePath("xdg-email"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // exec puts sleep in the place of the shell, so ending the started process ends the sleep
        // too. The mark is made first, so its presence means the script is running.
        script.write(QStringLiteral("#!/bin/sh\ntouch '%1'\nexec sleep 60\n").arg(m_dir->filePath("started")).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_path;
    // Passed by tests that never cancel; being const, it cannot be left set for the next test.
    const std::atomic_bool m_notCancelled = false;
};

namespace {

// The desktop of a test: the real xdg-email in its generic way, whose mailto
// handler is a stand-in mail program (a desktop entry in folders of the
// test's own) writing its arguments to `argumentsFile`. Every variable that
// would send xdg-email to a particular desktop's tool is unset while it lives.
class StandInDesktop {
public:
    StandInDesktop(const QString &folder, const QString &argumentsFile)
    {
        QDir(folder).mkpath("config");
        QDir(folder).mkpath("data/applications");
        const QString program = QDir(folder).filePath("mail-program");
        write(program, QStringLiteral("#!/bin/sh\nprintf '%s\\0' \"$@\" > '%1'\n").arg(argumentsFile));
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The entry ties the program to the mailto scheme, and mimeapps.list below names it as the
        // default; %u is where the URL is put.
        write(QDir(folder).filePath("data/applications/stand-in-mail.desktop"),
              QStringLiteral("[Desktop Entry]\nType=Application\nName=Stand-in Mail\nExec=%1 %u\n"
                             "MimeType=x-scheme-handler/mailto;\n")
                  .arg(program));
        write(QDir(folder).filePath("config/mimeapps.list"),
              "[Default Applications]\nx-scheme-handler/mailto=stand-in-mail.desktop\n");
        set("XDG_CONFIG_HOME", QDir(folder).filePath("config"));
        set("XDG_CONFIG_DIRS", QDir(folder).filePath("config"));
        set("XDG_DATA_HOME", QDir(folder).filePath("data"));
        set("XDG_DATA_DIRS", QDir(folder).filePath("data"));
        // xdg-open hands a mailto URL to its handler only when there is a display.
        set("DISPLAY", ":93");
        set("BROWSER", "/bin/false");                              // never a real browser when the handler fails
        set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent"); // no desktop session to ask
        // These are removed rather than set to an empty text, and the destructor brings back the
        // ones that existed.
        for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION",
                                 "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "WAYLAND_DISPLAY", "MAILER"})
            set(name, std::nullopt);
    }
    ~StandInDesktop()
    {
        // Going backwards means that a variable set twice would end with the value saved first,
        // the one from before this object.
        for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
            if (it->second)
                qputenv(it->first.constData(), *it->second);
            else
                qunsetenv(it->first.constData());
        }
    }

private:
    static void write(const QString &path, const QString &text)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toUtf8());
    }
    void set(const char *name, const std::optional<QString> &value)
    {
        // The old value is saved before the change. An unset variable is kept as nullopt, apart
        // from one set to an empty text, so the destructor knows whether to set or to unset it.
        m_saved.push_back({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        if (value)
            qputenv(name, value->toUtf8());
        else
            qunsetenv(name);
    }
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};

} // namespace

void MailHandOffTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = qgetenv("PATH");
    // m_path must be read before this line, or cleanup() would restore a PATH that still holds the
    // test's folder.
    qputenv("PATH", m_dir->path().toLocal8Bit() + ':' + m_path);
    QFile pdf(m_dir->filePath("1001 copy.pdf"));
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n");
}

void MailHandOffTest::argumentsReachTheMailProgramUntouched()
{
    standIn(0);
    const SendResult result = handToMailProgram(message(), m_notCancelled);
    QVERIFY2(result.sent, qPrintable(result.description));
    // Options come first, each value as an argument of its own, then the recipients by address
    // alone; their names are not passed on.
    const QStringList expected{"--utf8",
                               "--subject",
                               QStringLiteral("Invoice 1001; $(touch /tmp/x) `id` – März"),
                               "--body",
                               "Line one\nLine 'two' \"quoted\" & more",
                               "--attach",
                               m_dir->filePath("1001 copy.pdf"),
                               "office@bayside.example",
                               "ana@home.example"};
    QCOMPARE(recordedArguments(), expected);
}

void MailHandOffTest::failingMailProgramIsReported()
{
    standIn(3);
    const SendResult result = handToMailProgram(message(), m_notCancelled);
    QVERIFY(!result.sent);
    // Both the exit status and what the program wrote to standard error have to reach the user.
    QVERIFY2(result.description.contains("exit status 3") && result.description.contains("no mail program configured"),
             qPrintable(result.description));
}

void MailHandOffTest::missingMailProgramIsReported()
{
    // The program is named by a path in the test's new folder, where nothing of that name exists,
    // so the start itself fails.
    const SendResult result = handToMailProgram(message(), m_notCancelled, HandOffPatience,
                                                m_dir->filePath("no-such-mail-program"));
    QVERIFY(!result.sent);
    QVERIFY2(result.description.contains("could not be started"), qPrintable(result.description));
}

void MailHandOffTest::emptySubjectOrBodyIsLeftOut_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::newRow("no subject") << ""
                                << "Body text";
    QTest::newRow("no body") << "Invoice 1001"
                             << "";
    QTest::newRow("neither") << ""
                             << "";
}

void MailHandOffTest::emptySubjectOrBodyIsLeftOut()
{
    QFETCH(QString, subject);
    QFETCH(QString, body);
    // Has to exist before the hand-off, because the child process inherits the environment as it
    // is when started, and it lasts until the test returns.
    const StandInDesktop desktop(m_dir->filePath("desktop"), m_dir->filePath("arguments"));
    MailMessage m = message();
    m.subject = subject;
    m.body = body;
    // The full path passes by the PATH search and runs the installed xdg-email.
    const SendResult result = handToMailProgram(m, m_notCancelled, HandOffPatience, "/usr/bin/xdg-email");
    QVERIFY2(result.sent, qPrintable(result.description));
    // The mail program got one mailto URL holding what the message has.
    const QStringList arguments = recordedArguments();
    QCOMPARE(arguments.size(), 1);
    const QUrl url(arguments[0]);
    QCOMPARE(url.scheme(), QString("mailto"));
    // The first recipient is the path of the URL and the second comes in the "to" item, checked
    // further down.
    QCOMPARE(url.path(QUrl::FullyDecoded), QString("office@bayside.example"));
    const QUrlQuery query(url);
    // queryItemValue() returns an empty text for an item that is missing and for one that is
    // empty, so only hasQueryItem() shows that an empty subject or body was left out.
    QCOMPARE(query.hasQueryItem("subject"), !subject.isEmpty());
    QCOMPARE(query.hasQueryItem("body"), !body.isEmpty());
    QCOMPARE(query.queryItemValue("subject", QUrl::FullyDecoded), subject);
    QCOMPARE(query.queryItemValue("body", QUrl::FullyDecoded), body);
    QCOMPARE(query.queryItemValue("to", QUrl::FullyDecoded), QString("ana@home.example"));
    QCOMPARE(query.queryItemValue("attach", QUrl::FullyDecoded), m_dir->filePath("1001 copy.pdf"));
}

void MailHandOffTest::mailProgramStillOpenHasTheMessage()
{
    standInThatStays();
    // The script sleeps for 60 seconds and patience ends after 300 milliseconds, so the wait runs
    // out with the program still open, which counts as sent.
    const SendResult result = handToMailProgram(message(), m_notCancelled, std::chrono::milliseconds(300));
    QVERIFY2(result.sent, qPrintable(result.description));
    // Shows that the result came from a program that did start.
    QVERIFY(QFile::exists(m_dir->filePath("started")));
}

void MailHandOffTest::cancelReturnsAtOnce()
{
    standInThatStays();
    std::atomic_bool cancel = false;
    const QString started = m_dir->filePath("started");
    std::thread user([&] { // cancels once the mail program runs
        // Waiting for the mark puts the cancel after the program's start, the case whose
        // description is checked below.
        while (!QFile::exists(started))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        cancel = true;
    });
    // Patience far beyond the test's run: only the cancel ends the wait.
    const SendResult result = handToMailProgram(message(), cancel, std::chrono::hours(1));
    // The thread uses cancel and started by reference, so it must end before they go out of scope;
    // destroying a thread not yet joined would also end the whole test program.
    user.join();
    QVERIFY(!result.sent);
    // A cancel is told apart from a failure by this flag, as sent is false in both.
    QVERIFY(result.cancelled);
    QVERIFY2(result.description.contains("may already show the message"), qPrintable(result.description));
}

// No widgets are used, so the tests run without a display.
QTEST_GUILESS_MAIN(MailHandOffTest)
#include "test_mail_hand_off.moc"
