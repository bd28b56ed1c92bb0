// The invoices program: splash, then the main window over the record files
// of the data folder.
#include "AppInfo.h"
#include "ApplicationSetup.h"
#include "DataFolder.h"
#include "ServerPasswords.h"
#include "Dialogs.h"
#include "HelpWindow.h"
#include "InvoiceExport.h"
#include "MailCommand.h"
#include "ReportExport.h"
#include "SystemRegistry.h"
#include "frmInvoices.h"
#include "FocusRing.h"
#include "frmWelcome.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// True when the command line asks only for the window (with or without a
// data folder); everything else (help, version, export, a mistyped option)
// is answered without a screen.
bool opensTheWindow(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc)
            ++i;
        else if (std::strncmp(argv[i], "--data-dir=", 11) != 0)
            return false;
    }
    return true;
}

// Qt tells on standard error that it falls back to a runtime folder of its own
// when the session names none (a console or CI run); the fallback works, so
// the notice would only be noise among the program's real messages.
QtMessageHandler qtDefaultHandler = nullptr;
void withoutRuntimeFolderNotice(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    qtDefaultHandler(type, context, message);
}

// A command-line answer's end: exit 0, or 1 with the reason on standard error.
int answered(const std::optional<QString> &problem)
{
    if (!problem)
        return 0;
    std::fprintf(stderr, "invoices: %s\n", qPrintable(*problem));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Answers on the command line need no screen, and make no window: without
    // a QApplication no widget can even be created (Qt stops the program at
    // the first), while fonts and PDF writing need only Qt Gui.
    const bool windowed = opensTheWindow(argc, argv);
    if (!windowed && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qtDefaultHandler = qInstallMessageHandler(withoutRuntimeFolderNotice);
    const std::unique_ptr<QGuiApplication> app =
        windowed ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QGuiApplication>(argc, argv);
    setUpApplication();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A utility to create invoices"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Folder holding the record files, or a PostgreSQL database "
                                                    "shared with other desktops (postgresql://user@host:port/dbname) "
                                                    "(default: the DATA_DIR setting, else %1).")
                                         .arg(defaultDataFolderPath()),
                                     QStringLiteral("DIR"));
    parser.addOption(dataDir);
    const QCommandLineOption exportInvoice(QStringLiteral("export-invoice"),
                                           QStringLiteral("Write the invoice numbered NUMBER as a PDF file (a Factur-X "
                                                          "e-invoice when the company has tax data), or as its "
                                                          "e-invoice XML alone, and exit."),
                                           QStringLiteral("NUMBER"));
    const QCommandLineOption report(QStringLiteral("report"),
                                    QStringLiteral("Write the invoices dated from START up to the day before STOP "
                                                   "(both MM-DD-YYYY) as a report and exit; STOP follows START."),
                                    QStringLiteral("START"));
    const QCommandLineOption company(QStringLiteral("company"),
                                     QStringLiteral("With --export-invoice or --report: the company whose name "
                                                    "or letterhead it carries."),
                                     QStringLiteral("NUMBER"));
    const QCommandLineOption output(QStringLiteral("output"),
                                    QStringLiteral("With --export-invoice: the PDF file to write, or the "
                                                   "e-invoice XML when the name ends in .xml; with --report: "
                                                   "a PDF file, or a CSV file when the name ends in .csv."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption xrechnung(QStringLiteral("xrechnung"),
                                       QStringLiteral("With --export-invoice and --output FILE.xml: the German "
                                                      "XRechnung 3.0 form of the e-invoice."));
    parser.addOptions({exportInvoice, report, company, output, xrechnung});
    const MailOptions mailOptions;
    mailOptions.addTo(parser);
    parser.addPositionalArgument(QStringLiteral("STOP"), QStringLiteral("With --report: the stop date."),
                                 QStringLiteral("[STOP]"));
    parser.process(*app);
    const QString folder = parser.isSet(dataDir) ? parser.value(dataDir) : configuredDataFolder();
    // The user's address lets the books cross the network unencrypted: said once.
    const QString unencrypted = unencryptedWarning(folder);
    if (!windowed && !unencrypted.isEmpty())
        std::fprintf(stderr, "invoices: warning: %s\n", qPrintable(unencrypted));
    mail::KeyringPasswordStore keyring{QString::fromLatin1(ServerPasswords::KeyringService)};
    ServerPasswords serverPasswords(keyring);
    serverPasswords.install();

    const QStringList positional = parser.positionalArguments();
    if (parser.isSet(exportInvoice) && parser.isSet(report)) {
        std::fprintf(stderr, "invoices: --export-invoice and --report cannot be given together\n");
        return 2;
    }
    if (parser.isSet(mailOptions.mailTo))
        return mailExportedInvoice(parser, mailOptions, folder, parser.value(exportInvoice), parser.value(company));
    if (parser.isSet(exportInvoice)) {
        if (!parser.isSet(company) || !parser.isSet(output) || !positional.isEmpty()) {
            std::fprintf(stderr, "invoices: --export-invoice needs --company NUMBER and --output FILE.pdf "
                                 "or FILE.xml\n");
            return 2;
        }
        if (parser.isSet(xrechnung) && !commandline::namesXmlFile(parser.value(output))) {
            std::fprintf(stderr, "invoices: --xrechnung needs --output FILE.xml\n");
            return 2;
        }
        const auto guideline = parser.isSet(xrechnung) ? einvoice::Guideline::XRechnung : einvoice::Guideline::En16931;
        return answered(commandline::exportInvoice(folder, parser.value(exportInvoice), parser.value(company),
                                                   parser.value(output), commandline::toStandardError, guideline));
    }
    if (parser.isSet(report)) {
        const QString path = parser.value(output);
        if (!parser.isSet(company) || positional.size() != 1
            || !(path.endsWith(".pdf", Qt::CaseInsensitive) || path.endsWith(".csv", Qt::CaseInsensitive))) {
            std::fprintf(stderr, "invoices: --report needs START STOP, --company NUMBER and --output FILE.pdf "
                                 "or FILE.csv\n");
            return 2;
        }
        return answered(
            commandline::exportReport(folder, parser.value(report), positional[0], parser.value(company), path));
    }
    if (!positional.isEmpty()) {
        std::fprintf(stderr, "invoices: unexpected argument \"%s\"\n", qPrintable(positional[0]));
        return 2;
    }
    if (!windowed) { // --company, --output, --xrechnung or a mail option without the answer it belongs to
        std::fprintf(stderr, "invoices: --company, --output, --xrechnung and the mail options go with "
                             "--export-invoice or --report\n");
        return 2;
    }

    ringFocusClearlyEverywhere();
    frmWelcome splash;
    splash.move(QGuiApplication::primaryScreen()->availableGeometry().center() - splash.rect().center());
    splash.show();
    splash.repaint();
    QApplication::processEvents(); // painted before the main window loads

    QtDialogs dialogs;
    const WorkspaceSettings settings{folder,
                                     SystemRegistry::defaultFilePath(), defaultHelpFile()};
    frmInvoices window(settings, dialogs);
    dialogs.setParent(&window);
    if (window.restorePlace()) {
        window.show();
    } else {
        window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry()); // also without a window manager
        window.showMaximized();
    }
    splash.close();
    if (!unencrypted.isEmpty())
        QTimer::singleShot(0, &window, [&dialogs, &unencrypted] {
            dialogs.message(unencrypted, QStringLiteral("Connection not encrypted"), Dialogs::Buttons::Ok,
                            Dialogs::Icon::Warning);
        });
    return QApplication::exec();
}
