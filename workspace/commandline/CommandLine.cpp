/*
 * Turns the argument list into one answer: the window, a help request, a piece of work with its
 * values, or a usage mistake. parse() registers Options with a QCommandLineParser and hands it to
 * asked(), which settles clashes between options and then passes the parser to the builder for the
 * work asked for. Values travel on as typed: dates, numbers and addresses are not checked here.
 * opensTheWindow() stands apart and reads the raw strings without a parser, so a change to the
 * rules for the window has to be made in both places.
 */
#include "CommandLine.h"

#include "DataFolder.h"
#include "InvoiceExport.h"

#include <QCommandLineParser>

#include <cstdlib>

namespace commandline {

namespace {

// Every option the program takes, with its help text.
struct Options {
    // The default folder is worked out each time an Options is made, even when --data-dir is
    // given, because it is part of the help text.
    QCommandLineOption dataDir{QStringLiteral("data-dir"),
                               QStringLiteral("Folder holding the record files, or a PostgreSQL database "
                                              "shared with other desktops (postgresql://user@host:port/dbname) "
                                              "(default: the DATA_DIR setting, else %1).")
                                   .arg(defaultDataFolderPath()),
                               QStringLiteral("DIR")};
    QCommandLineOption exportInvoice{QStringLiteral("export-invoice"),
                                     QStringLiteral("Write the invoice numbered NUMBER as a PDF file (a Factur-X "
                                                    "e-invoice when the company has tax data), or as its "
                                                    "e-invoice XML alone, and exit."),
                                     QStringLiteral("NUMBER")};
    // An option takes one value, so only START belongs to --report and STOP arrives as a
    // positional argument. With "--report 01-01-2024 02-01-2024" the option's value is 01-01-2024
    // and the first positional argument is 02-01-2024.
    QCommandLineOption report{QStringLiteral("report"),
                              QStringLiteral("Write the invoices dated from START up to the day before STOP "
                                             "(both MM-DD-YYYY) as a report and exit; STOP follows START."),
                              QStringLiteral("START")};
    QCommandLineOption company{QStringLiteral("company"),
                               QStringLiteral("With --export-invoice or --report: the company whose name "
                                              "or letterhead it carries."),
                               QStringLiteral("NUMBER")};
    QCommandLineOption output{QStringLiteral("output"),
                              QStringLiteral("With --export-invoice: the PDF file to write, or the "
                                             "e-invoice XML when the name ends in .xml; with --report: "
                                             "a PDF file, or a CSV file when the name ends in .csv."),
                              QStringLiteral("FILE")};
    QCommandLineOption xrechnung{QStringLiteral("xrechnung"),
                                 QStringLiteral("With --export-invoice and --output FILE.xml: the German "
                                                "XRechnung 3.0 form of the e-invoice.")};
    QCommandLineOption plain{QStringLiteral("plain"),
                             QStringLiteral("With --export-invoice and a PDF: write (or mail) the plain PDF "
                                            "without the e-invoice, also when the invoice lacks a field the "
                                            "e-invoice needs. It is not an e-invoice: the buyer's software "
                                            "cannot read it.")};
    QCommandLineOption mailTo{QStringLiteral("mail-to"),
                              QStringLiteral("With --export-invoice: mail the invoice as a PDF attachment to ADDRESS "
                                             "through the mail account of Mail Settings."),
                              QStringLiteral("ADDRESS")};
    QCommandLineOption subject{QStringLiteral("subject"),
                               QStringLiteral("With --mail-to: the subject (default Invoice)."),
                               QStringLiteral("TEXT")};
    QCommandLineOption body{QStringLiteral("body"), QStringLiteral("With --mail-to: the message text."),
                            QStringLiteral("TEXT")};
    QCommandLineOption smtp{QStringLiteral("smtp"),
                            QStringLiteral("With --mail-to: the server for this run, smtp://[user@]host:port or "
                                           "smtps://[user@]host:port. The password comes from the keyring or "
                                           "INVOICES_SMTP_PASSWORD."),
                            QStringLiteral("URL")};
    QCommandLineOption security{QStringLiteral("smtp-security"),
                                QStringLiteral("With --smtp: starttls, tls, or none (a server on this machine only)."),
                                QStringLiteral("KIND")};
    QCommandLineOption from{QStringLiteral("mail-from"), QStringLiteral("With --mail-to: the sender's address."),
                            QStringLiteral("ADDRESS")};
    QCommandLineOption certificate{QStringLiteral("smtp-ca"),
                                   QStringLiteral("With --mail-to: a certificate authority file to trust as well."),
                                   QStringLiteral("FILE")};
    QCommandLineOption copyInvoice{QStringLiteral("copy-invoice"),
                                   QStringLiteral("Make a new invoice from the invoice numbered NUMBER: its "
                                                  "buyer, ship-to, order and tax data and its line items, dated "
                                                  "today, and exit. Needs --as."),
                                   QStringLiteral("NUMBER")};
    QCommandLineOption as{QStringLiteral("as"),
                          QStringLiteral("With --copy-invoice: the new invoice's number, which no invoice has yet."),
                          QStringLiteral("NUMBER")};
    QCommandLineOption creditNote{QStringLiteral("credit-note"),
                                  QStringLiteral("With --copy-invoice: make the credit note for that invoice "
                                                 "(type 381, naming it as the preceding invoice) instead of a copy.")};

    // The options in the order --help lists them.
    void addTo(QCommandLineParser &parser) const
    {
        parser.setApplicationDescription(QStringLiteral("A utility to create invoices"));
        parser.addHelpOption();
        parser.addVersionOption();
        // An option declared above must also be listed here. Left out, it would be unknown to the
        // parser, and giving it would end in a parse error.
        parser.addOptions({dataDir, exportInvoice, report, company, output, xrechnung, plain, mailTo, subject, body,
                           smtp, security, from, certificate, copyInvoice, as, creditNote});
        // This only feeds the help text. The parser accepts any number of positional arguments, so
        // the functions below count them themselves.
        parser.addPositionalArgument(QStringLiteral("STOP"), QStringLiteral("With --report: the stop date."),
                                     QStringLiteral("[STOP]"));
    }
};

// Keeps "not given" apart from "given but empty": --subject "" yields an empty string, which later
// replaces the default subject, while no --subject yields nothing. When an option is repeated, the
// last value counts.
std::optional<QString> valueIfSet(const QCommandLineParser &parser, const QCommandLineOption &option)
{
    return parser.isSet(option) ? std::optional(parser.value(option)) : std::nullopt;
}

// The values are matched to MailRequest's fields by position. Several neighbours share a type, so
// a swapped pair would still compile; keep this order equal to the struct's.
MailRequest mailRequest(const QCommandLineParser &parser, const Options &options)
{
    return {
        parser.value(options.mailTo),           valueIfSet(parser, options.subject),  parser.value(options.body),
        valueIfSet(parser, options.smtp),       valueIfSet(parser, options.security), valueIfSet(parser, options.from),
        valueIfSet(parser, options.certificate)};
}

// Without --plain the choice stays open here. It falls when the invoice has been read and its tax
// data is known.
einvoice::InvoicePdf pdfAsked(const QCommandLineParser &parser, const Options &options)
{
    return parser.isSet(options.plain) ? einvoice::InvoicePdf::Plain : einvoice::InvoicePdf::EInvoiceWhenTaxed;
}

// Called once asked() has ruled out --report and --mail-to beside --export-invoice, so an output
// file is required here.
Asked exportAsked(const QCommandLineParser &parser, const Options &options)
{
    if (!parser.isSet(options.company) || !parser.isSet(options.output) || !parser.positionalArguments().isEmpty())
        return UsageMistake{
            QStringLiteral("--export-invoice needs --company NUMBER and --output FILE.pdf or FILE.xml")};
    // --xrechnung shapes the XML and --plain shapes the PDF, so each is held to its own kind of
    // file name. Given together they fail with either ending: bill.pdf stops here, bill.xml at the
    // next check.
    if (parser.isSet(options.xrechnung) && !namesXmlFile(parser.value(options.output)))
        return UsageMistake{QStringLiteral("--xrechnung needs --output FILE.xml")};
    if (parser.isSet(options.plain) && namesXmlFile(parser.value(options.output)))
        return UsageMistake{QStringLiteral("--plain needs --output FILE.pdf: an e-invoice XML is never plain")};
    return ExportInvoice{
        parser.value(options.exportInvoice), parser.value(options.company), parser.value(options.output),
        parser.isSet(options.xrechnung) ? einvoice::Guideline::XRechnung : einvoice::Guideline::En16931,
        pdfAsked(parser, options)};
}

// Builds the report request. Whether START and STOP are real dates, and in the right order, is not
// looked at here.
Asked reportAsked(const QCommandLineParser &parser, const Options &options)
{
    const QStringList positional = parser.positionalArguments();
    const QString path = parser.value(options.output);
    // A missing --output needs no test of its own: its value is then empty and fails both endings.
    // Exactly one positional argument is wanted, the STOP date.
    if (!parser.isSet(options.company) || positional.size() != 1
        || !(path.endsWith(".pdf", Qt::CaseInsensitive) || path.endsWith(".csv", Qt::CaseInsensitive)))
        return UsageMistake{
            QStringLiteral("--report needs START STOP, --company NUMBER and --output FILE.pdf or FILE.csv")};
    return ExportReport{parser.value(options.report), positional[0], parser.value(options.company), path};
}

// Refuses in two passes. The first names the options that ask for other work, the second turns
// away whatever else does not belong to a copy.
Asked copyAsked(const QCommandLineParser &parser, const Options &options)
{
    for (const QCommandLineOption *other : {&options.exportInvoice, &options.report, &options.mailTo})
        if (parser.isSet(*other))
            return UsageMistake{
                QStringLiteral("--copy-invoice and --%1 cannot be given together").arg(other->names()[0])};
    // This is a list of what is allowed, so a newly added option is refused with --copy-invoice
    // until its name is put here. "--copy-invoice 17 --as 18 --output x.pdf" stops with "--output
    // does not go with --copy-invoice".
    for (const QString &name : parser.optionNames())
        if (!QStringList{"copy-invoice", "as", "credit-note", "data-dir"}.contains(name))
            return UsageMistake{QStringLiteral("--%1 does not go with --copy-invoice").arg(name)};
    // Trimming serves the test only, so a number of nothing but spaces is refused; an accepted
    // number is passed on with its spaces.
    if (!parser.isSet(options.as) || parser.value(options.as).trimmed().isEmpty()
        || !parser.positionalArguments().isEmpty())
        return UsageMistake{QStringLiteral("--copy-invoice needs --as NUMBER, the new invoice's number")};
    return CopyInvoice{parser.value(options.copyInvoice), parser.value(options.as), parser.isSet(options.creditNote)};
}

// The order of the tests is part of the rules: the first that matches decides, and later ones rely
// on the earlier ones having failed.
Asked asked(const QCommandLineParser &parser, const Options &options)
{
    // Help comes first, so it is answered even beside options that clash. An unknown option or a
    // missing value still wins over it, because parse() then never gets here.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))
        || parser.isSet(QStringLiteral("version")))
        return HelpOrVersion{};
    // Must come before the next test, which treats --as and --credit-note as stray.
    if (parser.isSet(options.copyInvoice))
        return copyAsked(parser, options);
    if (parser.isSet(options.as) || parser.isSet(options.creditNote))
        return UsageMistake{QStringLiteral("--as and --credit-note go with --copy-invoice")};
    if (parser.isSet(options.exportInvoice) && parser.isSet(options.report))
        return UsageMistake{QStringLiteral("--export-invoice and --report cannot be given together")};
    if (parser.isSet(options.plain) && !parser.isSet(options.exportInvoice))
        return UsageMistake{QStringLiteral("--plain goes with --export-invoice")};
    // Must come before the plain export: mailing also uses --export-invoice, and exportAsked()
    // would demand an --output that a mailing does not need. Numbers not given are passed on as
    // empty strings.
    if (parser.isSet(options.mailTo))
        return MailInvoice{parser.value(options.exportInvoice), parser.value(options.company),
                           mailRequest(parser, options), pdfAsked(parser, options)};
    if (parser.isSet(options.exportInvoice))
        return exportAsked(parser, options);
    if (parser.isSet(options.report))
        return reportAsked(parser, options);
    // Only --report takes a positional argument, and that case has already returned.
    if (const QStringList positional = parser.positionalArguments(); !positional.isEmpty())
        return UsageMistake{QStringLiteral("unexpected argument \"%1\"").arg(positional[0])};
    // No work was asked for, so --data-dir is the one option that may remain. Anything else
    // modifies work that is not there.
    for (const QString &name : parser.optionNames())
        if (!options.dataDir.names().contains(name)) // --company, --output, ... without their answer
            return UsageMistake{QStringLiteral("--company, --output, --xrechnung and the mail options go with "
                                               "--export-invoice or --report")};
    return OpenWindow{};
}

} // namespace

// Uses the parser's parse() rather than process(), which would print a message and end the program
// itself on a mistake.
Run parse(const QStringList &arguments)
{
    const Options options;
    QCommandLineParser parser;
    options.addTo(parser);
    // An unknown option or a missing value ends here with status 1. The data folder is dropped as
    // well, since the options were not read in full.
    if (!parser.parse(arguments))
        return {std::nullopt, UsageMistake{parser.errorText(), 1}};
    return {valueIfSet(parser, options.dataDir), asked(parser, options)};
}

// Reads the arguments a second time, because parse() keeps no parser to print from.
void showHelpOrVersion(const QStringList &arguments)
{
    const Options options;
    QCommandLineParser parser;
    options.addTo(parser);
    parser.process(arguments); // prints the help or version and exits
    // process() has already ended the program when it printed something. This line keeps the
    // promise not to return should it find nothing to print.
    std::exit(EXIT_SUCCESS);
}

// Any argument other than a --data-dir and its folder gives false. The program's name alone gives
// true, since the loop then has nothing to look at.
bool opensTheWindow(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        // Steps over the folder, so that it is not judged as an argument. A last --data-dir with
        // no folder after it falls through to false, and parse() then reports the missing value.
        if (arguments[i] == QLatin1String("--data-dir") && i + 1 < arguments.size())
            ++i;
        else if (!arguments[i].startsWith(QLatin1String("--data-dir=")))
            return false;
    }
    return true;
}

} // namespace commandline
