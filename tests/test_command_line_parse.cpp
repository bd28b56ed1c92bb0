// The command line read into the run it asks for: which options go together,
// what each answer is given, and the exit status of every usage mistake,
// without starting the program.
#include "CommandLine.h"

#include <QTest>

using namespace commandline;

Q_DECLARE_METATYPE(commandline::Run)

namespace {

// One line per kind of run, with the values the dispatcher needs: what a
// mistaken parse would change shows up in the comparison.
QString described(const Run &run)
{
    // The suffix stays empty when dataFolder is unset, so "window" and "window in /books" tell a
    // run without --data-dir from one that names a folder.
    QString folder = run.dataFolder ? " in " + *run.dataFolder : QString();
    // std::visit wants one result type from the lambda, whatever alternative run.asked holds. The
    // help branch returns a plain literal, so the type is spelled out as QString rather than
    // deduced.
    return std::visit(
        [&folder](const auto &asked) -> QString {
            using T = std::decay_t<decltype(asked)>;
            // Only the branch for the alternative at hand is compiled, so a branch may use members
            // that the other kinds lack. The last else takes whatever kind is left and needs
            // exitStatus and message from it: a new kind of run lacking them must get a branch of
            // its own before this compiles.
            if constexpr (std::is_same_v<T, OpenWindow>)
                return "window" + folder;
            else if constexpr (std::is_same_v<T, HelpOrVersion>)
                return "help or version";
            else if constexpr (std::is_same_v<T, ExportInvoice>)
                return QString("invoice %1 of %2 to %3%4%5")
                           .arg(asked.invoiceNumber, asked.companyNumber, asked.outputPath,
                                asked.guideline == einvoice::Guideline::XRechnung ? " as XRechnung" : "",
                                asked.pdf == einvoice::InvoicePdf::Plain ? " plain" : "")
                    + folder;
            else if constexpr (std::is_same_v<T, MailInvoice>)
                return QString("mail %1 of %2 to %3, subject %4, body %5, smtp %6, security %7, from %8, ca %9")
                           .arg(asked.invoiceNumber, asked.companyNumber, asked.mail.recipients,
                                asked.mail.subject.value_or("-"), asked.mail.body, asked.mail.smtp.value_or("-"),
                                asked.mail.security.value_or("-"), asked.mail.from.value_or("-"),
                                asked.mail.certificate.value_or("-"))
                    + (asked.pdf == einvoice::InvoicePdf::Plain ? " plain" : "") + folder;
            else if constexpr (std::is_same_v<T, ExportReport>)
                return QString("report %1 to %2 of %3 to %4")
                           .arg(asked.start, asked.stop, asked.companyNumber, asked.outputPath)
                    + folder;
            else if constexpr (std::is_same_v<T, CopyInvoice>)
                return QString("copy %1 as %2%3").arg(asked.from, asked.as, asked.creditNote ? " credit note" : "")
                    + folder;
            else
                return QString("exit %1: %2").arg(asked.exitStatus).arg(asked.message);
        },
        run.asked);
}

} // namespace

// Qt Test calls readsTheRunAsked() once for each row that readsTheRunAsked_data() adds, so a new
// usage rule needs a row and no new slot. Rows share nothing, and their order does not matter.
class CommandLineParseTest : public QObject {
    Q_OBJECT
private slots:
    void readsTheRunAsked_data();
    void readsTheRunAsked();
};

void CommandLineParseTest::readsTheRunAsked_data()
{
    // The arguments stand without the program's name, which the test puts in front. The expected
    // text is in the wording of described(), so a change there has to be followed in these rows.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    // Exit status 2 is for options that could be read but do not add up to a run; 1 is for those
    // the parser itself turns down. Messages wanted by several rows are held once here, and the
    // comparison is exact to the character.
    const QString together = "exit 2: --company, --output, --xrechnung and the mail options go with "
                             "--export-invoice or --report";
    const QString exportNeeds = "exit 2: --export-invoice needs --company NUMBER and --output FILE.pdf or FILE.xml";
    const QString reportNeeds = "exit 2: --report needs START STOP, --company NUMBER and --output FILE.pdf or FILE.csv";

    QTest::newRow("nothing: the window over the configured folder") << QStringList{} << "window";
    QTest::newRow("a data folder") << QStringList{"--data-dir", "/books"} << "window in /books";
    QTest::newRow("a data folder with =") << QStringList{"--data-dir=/books"} << "window in /books";
    // A server's address travels through the same option as a folder and has to come out
    // unaltered.
    QTest::newRow("a server database") << QStringList{"--data-dir", "postgresql://ann@db/books"}
                                       << "window in postgresql://ann@db/books";
    QTest::newRow("help") << QStringList{"--help"} << "help or version";
    // An --output with no run to write it is a usage mistake by itself, so this row shows that -h
    // is looked at before the combinations are judged.
    QTest::newRow("help wins over a mistake") << QStringList{"--output", "x.pdf", "-h"} << "help or version";
    QTest::newRow("help-all") << QStringList{"--help-all"} << "help or version";
    QTest::newRow("version") << QStringList{"--version"} << "help or version";
    // Qt's own wording; 1 as the program has always answered an unknown option.
    QTest::newRow("unknown option") << QStringList{"--colour"} << "exit 1: Unknown option 'colour'.";
    QTest::newRow("a value missing") << QStringList{"--data-dir"} << "exit 1: Missing value after '--data-dir'.";

    QTest::newRow("export as PDF") << QStringList{"--export-invoice", "1001", "--company", "1", "--output", "a.pdf"}
                                   << "invoice 1001 of 1 to a.pdf";
    QTest::newRow("export as XML from a folder")
        << QStringList{"--data-dir", "d", "--export-invoice", "7", "--company", "2", "--output", "a.xml"}
        << "invoice 7 of 2 to a.xml in d";
    // The upper-case suffix has to count as XML, or --xrechnung would be refused as in the next
    // row. The path itself is kept as typed.
    QTest::newRow("XRechnung") << QStringList{"--export-invoice", "7",     "--company",  "2",
                                              "--output",         "A.XML", "--xrechnung"}
                               << "invoice 7 of 2 to A.XML as XRechnung";
    QTest::newRow("XRechnung into a PDF")
        << QStringList{"--export-invoice", "7", "--company", "2", "--output", "a.pdf", "--xrechnung"}
        << "exit 2: --xrechnung needs --output FILE.xml";
    // --plain and --xrechnung are tied to opposite file types: plain is for a PDF, XRechnung for
    // an XML. The suffix of --output decides, and the wrong pairing ends in exit 2.
    QTest::newRow("a plain PDF") << QStringList{"--export-invoice", "7",     "--company", "2",
                                                "--output",         "a.pdf", "--plain"}
                                 << "invoice 7 of 2 to a.pdf plain";
    QTest::newRow("a plain XML") << QStringList{"--export-invoice", "7",     "--company", "2",
                                                "--output",         "a.xml", "--plain"}
                                 << "exit 2: --plain needs --output FILE.pdf: an e-invoice XML is never plain";
    // Alone, --plain has a message of its own, unlike --xrechnung, which falls under the general
    // one held in `together`.
    QTest::newRow("plain alone") << QStringList{"--plain"} << "exit 2: --plain goes with --export-invoice";
    // Without --plain this would be a complete report, so the option is the sole reason for the
    // refusal.
    QTest::newRow("a plain report") << QStringList{"--report", "01-01-2027", "02-01-2027", "--company",
                                                   "1",        "--output",   "r.pdf",      "--plain"}
                                    << "exit 2: --plain goes with --export-invoice";
    QTest::newRow("export without a company")
        << QStringList{"--export-invoice", "7", "--output", "a.pdf"} << exportNeeds;
    // An output file is wanted here because there is no --mail-to; the mail rows further down do
    // without --output.
    QTest::newRow("export without an output") << QStringList{"--export-invoice", "7", "--company", "1"} << exportNeeds;
    QTest::newRow("export with a stray argument")
        << QStringList{"--export-invoice", "7", "--company", "1", "--output", "a.pdf", "more"} << exportNeeds;
    // The company, the output and the report's STOP are missing too, yet the conflict between the
    // two runs is what gets reported: it is judged before completeness.
    QTest::newRow("export and report") << QStringList{"--export-invoice", "7", "--report", "01-01-2027"}
                                       << "exit 2: --export-invoice and --report cannot be given together";

    // START and STOP reach the run as the text typed, in the order given.
    QTest::newRow("report as PDF") << QStringList{"--report", "01-01-2027", "02-01-2027", "--company",
                                                  "1",        "--output",   "r.pdf"}
                                   << "report 01-01-2027 to 02-01-2027 of 1 to r.pdf";
    QTest::newRow("report as CSV, any case")
        << QStringList{"--report", "01-01-2027", "02-01-2027", "--company", "1", "--output", "r.CSV"}
        << "report 01-01-2027 to 02-01-2027 of 1 to r.CSV";
    QTest::newRow("report into a text file")
        << QStringList{"--report", "01-01-2027", "02-01-2027", "--company", "1", "--output", "r.txt"} << reportNeeds;
    QTest::newRow("report without a stop")
        << QStringList{"--report", "01-01-2027", "--company", "1", "--output", "r.pdf"} << reportNeeds;
    // With the row above, this pins the count of STOP to exactly one: none and two are both
    // refused.
    QTest::newRow("report with two stops")
        << QStringList{"--report", "01-01-2027", "02-01-2027", "03-01-2027", "--company", "1", "--output", "r.pdf"}
        << reportNeeds;
    QTest::newRow("report without a company")
        << QStringList{"--report", "01-01-2027", "02-01-2027", "--output", "r.pdf"} << reportNeeds;

    // The mailing itself says what --mail-to lacks; every option is handed on as given.
    QTest::newRow("mail with every option")
        << QStringList{"--export-invoice", "1001",
                       "--company",        "1",
                       "--mail-to",        "a@x.example,b@x.example",
                       "--subject",        "Rechnung",
                       "--body",           "Hallo",
                       "--smtp",           "smtp://ann@mail:587",
                       "--smtp-security",  "tls",
                       "--mail-from",      "me@x.example",
                       "--smtp-ca",        "ca.pem"}
        << "mail 1001 of 1 to a@x.example,b@x.example, subject Rechnung, body Hallo, smtp smtp://ann@mail:587, "
           "security tls, from me@x.example, ca ca.pem";
    // Options left out stay unset and show as "-" through value_or(). The body is a plain string
    // instead, so a missing one shows as nothing between "body " and the comma.
    QTest::newRow("mail with the defaults")
        << QStringList{"--export-invoice", "1001", "--company", "1", "--mail-to", "a@x.example"}
        << "mail 1001 of 1 to a@x.example, subject -, body , smtp -, security -, "
           "from -, ca -";
    // No file is named, so there is no suffix to hold --plain against; it is accepted and passed
    // on with the mail.
    QTest::newRow("mail a plain PDF") << QStringList{"--export-invoice", "1001",        "--company", "1",
                                                     "--mail-to",        "a@x.example", "--plain"}
                                      << "mail 1001 of 1 to a@x.example, subject -, body , smtp -, security -, "
                                         "from -, ca - plain";
    // --mail-to by itself settles the kind of run. Invoice and company number come out empty,
    // which leaves the double blanks in "mail  of  to".
    QTest::newRow("mail without an invoice") << QStringList{"--mail-to", "a@x.example"}
                                             << "mail  of  to a@x.example, subject -, body , smtp -, security -, "
                                                "from -, ca -";

    QTest::newRow("a company alone") << QStringList{"--company", "1"} << together;
    // --data-dir is no part of the mistake, as it also goes with the plain window; --xrechnung is
    // what lacks a run.
    QTest::newRow("xrechnung alone") << QStringList{"--data-dir", "d", "--xrechnung"} << together;
    QTest::newRow("a subject alone") << QStringList{"--subject", "Hi"} << together;
    QTest::newRow("a stray argument") << QStringList{"12-31-2026"} << "exit 2: unexpected argument \"12-31-2026\"";

    const QString copyNeeds = "exit 2: --copy-invoice needs --as NUMBER, the new invoice's number";
    QTest::newRow("copy") << QStringList{"--copy-invoice", "1001", "--as", "1010"} << "copy 1001 as 1010";
    // The new number need not be all digits: "C-1" is handed on unchanged.
    QTest::newRow("credit note, options in any order")
        << QStringList{"--credit-note", "--as", "C-1", "--data-dir", "/b", "--copy-invoice", "1001"}
        << "copy 1001 as C-1 credit note in /b";
    QTest::newRow("copy without --as") << QStringList{"--copy-invoice", "1001"} << copyNeeds;
    // A lone blank counts as no number at all, so it gets the same answer as a missing --as.
    QTest::newRow("copy as blanks") << QStringList{"--copy-invoice", "1001", "--as", " "} << copyNeeds;
    QTest::newRow("copy with a stray argument") << QStringList{"--copy-invoice", "1001", "--as", "2", "x"} << copyNeeds;
    // As with export and report, the conflict comes before the export's own lack of a company and
    // an output.
    QTest::newRow("copy and export") << QStringList{"--copy-invoice", "1", "--as", "2", "--export-invoice", "1"}
                                     << "exit 2: --copy-invoice and --export-invoice cannot be given together";
    // The copy is complete without --company, so the message names the one option too many instead
    // of listing what is needed.
    QTest::newRow("copy with --company") << QStringList{"--copy-invoice", "1", "--as", "2", "--company", "1"}
                                         << "exit 2: --company does not go with --copy-invoice";
    QTest::newRow("--as alone") << QStringList{"--as", "2"} << "exit 2: --as and --credit-note go with --copy-invoice";
    QTest::newRow("--credit-note alone") << QStringList{"--credit-note"}
                                         << "exit 2: --as and --credit-note go with --copy-invoice";
}

void CommandLineParseTest::readsTheRunAsked()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    // parse() and opensTheWindow() are given the list as a program receives it, with the program's
    // name first. Without a name in front, the first real argument would stand in its place.
    arguments.prepend("invoices");
    const Run run = parse(arguments);
    // Comparing one text covers the kind of run and its values together, and a failure prints both
    // sides in readable form.
    QCOMPARE(described(run), expected);
    // main decides before parsing whether to make a window: the two agree.
    QCOMPARE(opensTheWindow(arguments), std::holds_alternative<OpenWindow>(run.asked));
}

// The guiless main sets up a QCoreApplication, so the test runs without a display. The moc file is
// included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(CommandLineParseTest)
#include "test_command_line_parse.moc"
