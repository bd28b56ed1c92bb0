// The invoices program: opens the five record files from the data folder and
// shows the main window.
#include "DataFolder.h"
#include "StartupWindow.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("invoices"));
    QApplication::setApplicationVersion(QStringLiteral("1.1.5"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A utility to create invoices"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Folder holding the record files."),
                                     QStringLiteral("DIR"));
    parser.addOption(dataDir);
    parser.process(app);

    const QString folder = parser.isSet(dataDir) ? parser.value(dataDir) : defaultDataFolder();
    StartupWindow window(folder);
    window.show();
    return app.exec();
}
