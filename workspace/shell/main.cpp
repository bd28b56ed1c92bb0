// The invoices program: splash, then the main window over the record files
// of the data folder.
#include "AppInfo.h"
#include "ApplicationSetup.h"
#include "CommandLine.h"
#include "CopyCommand.h"
#include "DataFolder.h"
#include "Dialogs.h"
#include "FocusRing.h"
#include "HelpWindow.h"
#include "InvoiceExport.h"
#include "MailCommand.h"
#include "ReportExport.h"
#include "ServerPasswords.h"
#include "SystemRegistry.h"
#include "frmInvoices.h"
#include "frmWelcome.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>
#include <variant>

namespace {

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

int refused(const commandline::UsageMistake &mistake)
{
    std::fprintf(stderr, "invoices: %s\n", qPrintable(mistake.message));
    return mistake.exitStatus;
}

// Runs an answer without a window; its exit status.
int answer(const QString &folder, const commandline::Asked &asked)
{
    if (const auto *mistake = std::get_if<commandline::UsageMistake>(&asked))
        return refused(*mistake);
    if (const auto *mail = std::get_if<commandline::MailInvoice>(&asked))
        return mailExportedInvoice(mail->mail, folder, mail->invoiceNumber, mail->companyNumber, mail->pdf);
    if (const auto *invoice = std::get_if<commandline::ExportInvoice>(&asked))
        return answered(commandline::exportInvoice(folder, invoice->invoiceNumber, invoice->companyNumber,
                                                   invoice->outputPath, commandline::toStandardError,
                                                   invoice->guideline, invoice->pdf));
    if (const auto *copy = std::get_if<commandline::CopyInvoice>(&asked)) {
        const commandline::CopyAnswer made = commandline::copyStoredInvoice(folder, copy->from, copy->as,
                                                                            copy->creditNote);
        if (!made.made)
            return answered(made.message);
        std::printf("%s\n", qPrintable(made.message));
        return 0;
    }
    const auto &report = std::get<commandline::ExportReport>(asked);
    return answered(
        commandline::exportReport(folder, report.start, report.stop, report.companyNumber, report.outputPath));
}

} // namespace

int main(int argc, char *argv[])
{
    // Answers on the command line need no screen, and make no window: without
    // a QApplication no widget can even be created (Qt stops the program at
    // the first), while fonts and PDF writing need only Qt Gui.
    QStringList given;
    for (int i = 0; i < argc; ++i)
        given.append(QString::fromLocal8Bit(argv[i]));
    const bool windowed = commandline::opensTheWindow(given);
    if (!windowed && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qtDefaultHandler = qInstallMessageHandler(withoutRuntimeFolderNotice);
    const std::unique_ptr<QGuiApplication> app = windowed ? std::make_unique<QApplication>(argc, argv)
                                                          : std::make_unique<QGuiApplication>(argc, argv);
    setUpApplication();

    const QStringList arguments = QCoreApplication::arguments(); // without the options Qt took for itself
    const commandline::Run run = commandline::parse(arguments);
    if (std::holds_alternative<commandline::HelpOrVersion>(run.asked))
        commandline::showHelpOrVersion(arguments);
    if (const auto *mistake = std::get_if<commandline::UsageMistake>(&run.asked); mistake && mistake->exitStatus == 1)
        return refused(*mistake); // an option it does not know, told before anything else
    const QString folder = run.dataFolder.value_or(configuredDataFolder());
    // The user's address lets the books cross the network unencrypted: said once.
    const QString unencrypted = unencryptedWarning(folder);
    if (!windowed && !unencrypted.isEmpty())
        std::fprintf(stderr, "invoices: warning: %s\n", qPrintable(unencrypted));
    mail::KeyringPasswordStore keyring{QString::fromLatin1(ServerPasswords::KeyringService)};
    ServerPasswords serverPasswords(keyring);
    serverPasswords.install();
    if (!windowed)
        return answer(folder, run.asked);

    ringFocusClearlyEverywhere();
    frmWelcome splash;
    splash.move(QGuiApplication::primaryScreen()->availableGeometry().center() - splash.rect().center());
    splash.show();
    splash.repaint();
    QApplication::processEvents(); // painted before the main window loads

    QtDialogs dialogs;
    const WorkspaceSettings settings{folder, SystemRegistry::defaultFilePath(), defaultHelpFile()};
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
