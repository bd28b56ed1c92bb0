// What the program's command line asks for, read in one place: the window, an
// answer without one, or a usage mistake. Reading it starts nothing, so every
// rule about which options go together is tested without a process.
#pragma once

#include "CiiWriter.h"
#include "EInvoiceFiles.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace commandline {

// --mail-to and the options that go with it, as given.
struct MailRequest {
    QString recipients; // comma-separated
    std::optional<QString> subject;
    QString body;
    std::optional<QString> smtp;
    std::optional<QString> security;
    std::optional<QString> from;
    std::optional<QString> certificate;
};

struct OpenWindow {};
// --help, --help-all or --version: answered by showHelpOrVersion.
struct HelpOrVersion {};
struct ExportInvoice {
    QString invoiceNumber;
    QString companyNumber;
    QString outputPath;
    einvoice::Guideline guideline = einvoice::Guideline::En16931;
    einvoice::InvoicePdf pdf = einvoice::InvoicePdf::EInvoiceWhenTaxed; // --plain: Plain
};
struct MailInvoice {
    QString invoiceNumber; // checked by the mailing, which says what --mail-to needs
    QString companyNumber;
    MailRequest mail;
    einvoice::InvoicePdf pdf = einvoice::InvoicePdf::EInvoiceWhenTaxed; // --plain: Plain
};
struct ExportReport {
    QString start;
    QString stop;
    QString companyNumber;
    QString outputPath;
};
// --copy-invoice FROM --as NUMBER, --credit-note for its credit note.
struct CopyInvoice {
    QString from;
    QString as;
    bool creditNote = false;
};
// The line for standard error and the exit status: 2 for options that do not
// go together, 1 for an option the program does not know (as it always was).
struct UsageMistake {
    QString message;
    int exitStatus = 2;
};

using Asked =
    std::variant<OpenWindow, HelpOrVersion, ExportInvoice, MailInvoice, ExportReport, CopyInvoice, UsageMistake>;

struct Run {
    std::optional<QString> dataFolder; // --data-dir; without it the configured folder
    Asked asked;
};

// Reads `arguments` (the program's name first).
Run parse(const QStringList &arguments);

// Prints the help or the version for HelpOrVersion as Qt writes them, and
// ends the program with 0. Needs the application set up: the help names the
// default data folder, the version is the application's.
[[noreturn]] void showHelpOrVersion(const QStringList &arguments);

// True when the arguments ask only for the window (with or without a data
// folder), so main knows before any application exists whether it needs Qt
// Widgets; parse() answers OpenWindow for exactly these.
bool opensTheWindow(const QStringList &arguments);

} // namespace commandline
