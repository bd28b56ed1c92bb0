// The files the program is delivered with: the data folder it finds from its
// own folder, installed under any prefix or run from the build tree, and its
// icon in every size the desktop installs.
#include "ProgramFolders.h"
#include "ProgramIcon.h"

#include <QtTest>

class ProgramFilesTest : public QObject {
    Q_OBJECT
private slots:
    void findsTheDataFolder_data();
    void findsTheDataFolder();
    void iconInEveryInstalledSize();
};

void ProgramFilesTest::findsTheDataFolder_data()
{
    // Folders made under a temporary folder: the program's folder, and the
    // data folder when the layout has one (empty: none).
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("dataFolder");
    const QString bin = QStringLiteral(INSTALL_BINDIR), data = QStringLiteral(INSTALL_DATADIR) + "/invoices";
    QTest::newRow("installed under /usr") << "usr/" + bin << "usr/" + data;
    QTest::newRow("installed under a prefix with blanks") << "opt/My Programs/" + bin << "opt/My Programs/" + data;
    QTest::newRow("build tree") << QStringLiteral("build/workspace") << QString();
}

void ProgramFilesTest::findsTheDataFolder()
{
    QFETCH(QString, programFolder);
    QFETCH(QString, dataFolder);
    QTemporaryDir root;
    const QDir dir(root.path());
    QVERIFY(dir.mkpath(programFolder));
    if (!dataFolder.isEmpty())
        QVERIFY(dir.mkpath(dataFolder));
    const QString expected = dir.filePath(dataFolder.isEmpty() ? programFolder : dataFolder);
    QCOMPARE(programDataFolder(dir.filePath(programFolder)), expected);
}

void ProgramFilesTest::iconInEveryInstalledSize()
{
    const QList<QSize> sizes = programIcons().availableSizes();
    for (const int size : {16, 32, 48, 64, 128, 256})
        QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
    const QImage icon = programIcon(48).toImage();
    QCOMPARE(icon.size(), QSize(48, 48));
    // The picture on its 32-unit grid (1.5 pixels a unit here): the white
    // sheet, the yellow total bar, the transparent margin left of the sheet.
    QCOMPARE(icon.pixelColor(15, 9), QColor(Qt::white));
    QCOMPARE(icon.pixelColor(28, 39), QColor(0xfa, 0xd2, 0x28));
    QCOMPARE(icon.pixelColor(3, 24).alpha(), 0);
}

QTEST_MAIN(ProgramFilesTest)
#include "test_program_files.moc"
