// The registry stand-in and the System Info button's three steps.
#include "RecordingDialogs.h"
#include "SystemInfo.h"
#include "SystemRegistry.h"

#include <QtTest>

// Checks reading values from an exported registry text file and what the System Info step does
// with them. Each data row supplies registry text, which a helper writes into a temporary folder
// that init() renews for every row. readsValues() looks values up directly, while systemInfo()
// points the registry at small shell scripts and tells from a marker file whether one ran. A row
// therefore starts with no marker, and a leftover from an earlier row cannot affect it.
class SystemRegistryTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void readsValues_data();
    void readsValues();
    void systemInfo_data();
    void systemInfo();

private:
    QString writeRegistry(const QString &text)
    {
        // The QFile goes out of scope on return, which flushes and closes it, so the caller can
        // open the path at once and read the full text.
        const QString path = m_dir->filePath("registry.reg");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text.toUtf8());
        return path;
    }
    // A program that leaves a marker file behind when it runs.
    QString markerProgram(const QString &name)
    {
        const QString path = m_dir->filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // The marker's full path is written into the script, so it lands in the same place from
        // whatever folder or copy the script runs. The single quotes keep a path with spaces in
        // one piece.
        file.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(m_dir->filePath("ran")).toUtf8());
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return path;
    }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void SystemRegistryTest::readsValues_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value"); // "(none)" when nothing comes back
    // The file spells out the root, while the lookups below pass only the part after
    // HKEY_LOCAL_MACHINE.
    const QString key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tools\\Info]\n";
    QTest::newRow("text") << key + "\"PATH\"=\"/usr/bin/info tool\"\n"
                          << "SOFTWARE\\Tools\\Info"
                          << "PATH"
                          << "/usr/bin/info tool";
    // The file holds a backslash followed by the digit 0, not a real NUL byte; the pair must
    // vanish from the end of the value.
    QTest::newRow("terminating NUL dropped") << key + "\"PATH\"=\"/bin/x\\0\"\n"
                                             << "SOFTWARE\\Tools\\Info"
                                             << "PATH"
                                             << "/bin/x";
    QTest::newRow("escaped quote and backslash") << key + "\"P\"=\"a\\\"b\\\\c\"\n"
                                                 << "SOFTWARE\\Tools\\Info"
                                                 << "P"
                                                 << "a\"b\\c";
    // The digits are hexadecimal: 1f is 1 * 16 + 15 = 31.
    QTest::newRow("number as decimal") << key + "\"Count\"=dword:0000001f\n"
                                       << "SOFTWARE\\Tools\\Info"
                                       << "Count"
                                       << "31";
    // All 32 bits set must read as unsigned; a signed reading would give -1.
    QTest::newRow("largest number") << key + "\"Count\"=dword:ffffffff\n"
                                    << "SOFTWARE\\Tools\\Info"
                                    << "Count"
                                    << "4294967295";
    QTest::newRow("names in any case") << key + "\"path\"=\"x\"\n"
                                       << "software\\tools\\INFO"
                                       << "PATH"
                                       << "x";
    // The value sits one level deeper than the key asked for, so a parent key must not answer for
    // its subkey.
    QTest::newRow("other key") << key + "\"PATH\"=\"x\"\n"
                               << "SOFTWARE\\Tools"
                               << "PATH"
                               << "(none)";
    QTest::newRow("other root") << "[HKEY_CURRENT_USER\\SOFTWARE\\Tools\\Info]\n\"PATH\"=\"x\"\n"
                                << "SOFTWARE\\Tools\\Info"
                                << "PATH"
                                << "(none)";
    QTest::newRow("missing value") << key + "\"Other\"=\"x\"\n"
                                   << "SOFTWARE\\Tools\\Info"
                                   << "PATH"
                                   << "(none)";
    // 1024 characters is one more than the longest accepted value. The result is no value at all,
    // not a shortened one; the next row pins the 1023 side of the limit.
    QTest::newRow("too long for the buffer") << key + "\"PATH\"=\"" + QString(1024, 'a') + "\"\n"
                                             << "SOFTWARE\\Tools\\Info"
                                             << "PATH"
                                             << "(none)";
    QTest::newRow("longest that fits") << key + "\"PATH\"=\"" + QString(1023, 'a') + "\"\n"
                                       << "SOFTWARE\\Tools\\Info"
                                       << "PATH" << QString(1023, 'a');
    // Without the closing quote the value is dropped, rather than returned as abc.
    QTest::newRow("unterminated text") << key + "\"PATH\"=\"abc\n"
                                       << "SOFTWARE\\Tools\\Info"
                                       << "PATH"
                                       << "(none)";
    // The blank line between the key and its value must not end the key's section.
    QTest::newRow("comments and blank lines") << "; exported\n\n" + key + "\n\"PATH\"=\"x\"\n"
                                              << "SOFTWARE\\Tools\\Info"
                                              << "PATH"
                                              << "x";
}

void SystemRegistryTest::readsValues()
{
    QFETCH(QString, file);
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(QString, value);
    const SystemRegistry registry(writeRegistry(file));
    // A missing value is folded into the text "(none)", so one string column can describe both
    // outcomes.
    QCOMPARE(registry.localMachineValue(key, name).value_or("(none)"), value);
    QVERIFY(!SystemRegistry(m_dir->filePath("missing.reg")).localMachineValue(key, name));
}

void SystemRegistryTest::systemInfo_data()
{
    QTest::addColumn<QString>("registry"); // %1 a program that runs, %2 the folder holding MSINFO32.EXE
    QTest::addColumn<bool>("runs");
    const QString info = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\n";
    const QString location = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\n";
    QTest::newRow("no values") << "" << false;
    QTest::newRow("path names a program") << info + "\"PATH\"=\"%1\"\n" << true;
    QTest::newRow("path names a missing file") << info + "\"PATH\"=\"/nonexistent/msinfo\"\n" << false;
    QTest::newRow("folder holds the tool") << location + "\"MSINFO\"=\"%2\"\n" << true;
    QTest::newRow("folder lacks the tool") << location + "\"MSINFO\"=\"/nonexistent\"\n" << false;
    // A working tool stands in the folder, yet nothing may run: once PATH is present, a bad path
    // is not made good by the folder value.
    QTest::newRow("path wins over folder") << info + "\"PATH\"=\"/nonexistent/msinfo\"\n" + location
            + "\"MSINFO\"=\"%2\"\n" << false;
    QTest::newRow("registry file missing") << "(no file)" << false;
    // Broken in several ways: a key without its closing bracket, text without its end quote, a
    // path without quotes and a dword whose digits are not hexadecimal.
    QTest::newRow("registry file malformed")
        << "\xff\xfe[HKEY_LOCAL_MACHINE\\SOFTWARE\n\"PATH\"=\"%1\n]]]\n" + info + "\"PATH\"=%1\n\"PATH\"=dword:zz\n"
        << false;
}

void SystemRegistryTest::systemInfo()
{
    QFETCH(QString, registry);
    QFETCH(bool, runs);
    const QString program = markerProgram("info-tool");
    QDir(m_dir->path()).mkdir("tools");
    // QFile::copy carries the permissions over, so the copy is executable too, and it leaves the
    // same marker as the original.
    QFile::copy(program, m_dir->filePath("tools/MSINFO32.EXE"));
    RecordingDialogs dialogs;
    registry.replace("%1", program).replace("%2", m_dir->filePath("tools"));
    // An empty registry text still creates an empty file; only "(no file)" leads to a path that
    // was never written.
    const QString file = registry == "(no file)" ? m_dir->filePath("missing.reg") : writeRegistry(registry);
    startSystemInfo(SystemRegistry(file), dialogs);
    if (runs) {
        QVERIFY(dialogs.shown.isEmpty());
        // The marker is polled for up to five seconds, because the program may still be starting
        // when startSystemInfo() returns.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_dir->filePath("ran")), 5000);
    } else {
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].text, QString("System Information Is Unavailable At This Time"));
        QCOMPARE(dialogs.shown[0].title, QString("Invoices"));
        // Gives a program started by mistake time to leave its marker; checking at once could miss
        // it.
        QTest::qWait(100);
        QVERIFY(!QFile::exists(m_dir->filePath("ran")));
    }
}

QTEST_GUILESS_MAIN(SystemRegistryTest)
#include "test_system_registry.moc"
