// Mailing the invoice through the real window against a real SMTP server on
// loopback, and the headless --mail-to.
#include "AddressBook.h"
#include "AddressBookDialog.h"
#include "HeaderPage.h"
#include "IssuedInvoices.h"
#include "MailSettingsDialog.h"
#include "MainWindowSteps.h"
#include "PdfWords.h"
#include "SmtpTestServer.h"
#include "StatusNote.h"
#include "Validator.h"
#include "WorkspaceFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The wording of the choice prompt and of two errors, spelled out here so that a changed letter in
// the program, or a lost double blank, fails the tests.
const QString Choice = "1=Select Email address from address book; 2=Manually enter email address and name";
const QString SendingError =
    "There was an error in sending.  You might check to see if you have a valid send to name.  Export again.";
const QString SignOnError = "Error  32001 .  Email was not created.  Continue? No=end program";

// Everything Qt's logging was given while the tests ran.
QStringList coreMessages;
QtMessageHandler qtHandler = nullptr;
void keepCoreMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    coreMessages << text;
    // Passes the message on to the handler that was in force before, so that it still comes out.
    // main() sets qtHandler when it installs this function.
    qtHandler(type, context, text);
}

// The folders the program may write to besides the data folder, by the
// variables that name them.
const QStringList homeFolderVariables{"HOME",           "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                      "XDG_CACHE_HOME", "XDG_STATE_HOME",  "TMPDIR"};
QStringList homeFolders()
{
    QStringList folders;
    for (const QString &variable : homeFolderVariables)
        folders << qEnvironmentVariable(variable.toLatin1().constData());
    return folders;
}

// A desktop without a keyring: nothing kept, the password asked each time.
class NoKeyring : public mail::PasswordStore {
public:
    std::optional<QString> read(const QString &) override { return std::nullopt; }
    // False tells the program that the password was not kept; firstMailingOpensMailSettings()
    // expects the note to the user that follows from it.
    bool write(const QString &, const QString &) override { return false; }
    void remove(const QString &) override {}
};

// A keyring in memory: what is kept stays until the test ends.
class MemoryKeyring : public mail::PasswordStore {
public:
    // Public so that a test can put in an old password and look at what is left after the mailing.
    QHash<QString, QString> kept;
    std::optional<QString> read(const QString &account) override
    {
        // An account without an entry gives nullopt, which is different from an entry whose
        // password is empty.
        return kept.contains(account) ? std::optional(kept[account]) : std::nullopt;
    }
    bool write(const QString &account, const QString &password) override
    {
        kept[account] = password;
        return true;
    }
    void remove(const QString &account) override { kept.remove(account); }
};

// Recording dialogs that also note every question and message shown under a
// busy pointer.
class PointerWatchingDialogs : public RecordingDialogs {
public:
    QStringList underBusyPointer; // their titles

    QString input(const QString &prompt, const QString &title, const QString &defaultText) override
    {
        // Noted before the base class handles the call, so the pointer looked at is the one in
        // force as the question comes up.
        note(title);
        return RecordingDialogs::input(prompt, title, defaultText);
    }

protected:
    Answer showMessage(const QString &text, const QString &title, Buttons buttons, Icon icon, Answer preferred,
                       Answer escape) override
    {
        note(title);
        return RecordingDialogs::showMessage(text, title, buttons, icon, preferred, escape);
    }

private:
    void note(const QString &title)
    {
        // overrideCursor() is null while no override is set, so a pointer left busy after a wait
        // is what makes this true.
        if (QApplication::overrideCursor())
            underBusyPointer << title;
    }
};

// Answers the next modal dialog of type T the window opens, while it waits in it.
template <typename T>
class ModalAnswer {
public:
    // Construct it before the click that opens the dialog: that click returns when the dialog is
    // closed, so the answer has to come from a timer run by the dialog's own event loop. The timer
    // looks every 20 ms for an active modal widget of type T and leaves other dialogs alone, so
    // two objects with different types can wait side by side.
    explicit ModalAnswer(std::function<void(T &)> answer) : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
                // Stopped before the answer, because the answer may run an event loop itself and
                // the timer would then call it a second time. It also means that one object
                // answers one dialog.
                m_timer.stop();
                // Taken before the answer, which may close the dialog. A list that is still empty
                // at the end shows that no such dialog was answered.
                captions << dialog->windowTitle();
                m_answer(*dialog);
            }
        });
        m_timer.start(20);
    }
    QStringList captions;

private:
    std::function<void(T &)> m_answer;
    // Goes with the object, which ends the polling. The connected lambda holds this, so the object
    // has to stay where it was constructed.
    QTimer m_timer;
};

// Selects the entries whose name is in `names` and accepts; no names cancels.
void pickEntries(AddressBookDialog &dialog, const QStringList &names)
{
    if (names.isEmpty()) {
        dialog.reject();
        return;
    }
    for (int i = 0; i < dialog.lstAddresses->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = dialog.lstAddresses->topLevelItem(i);
        // Sets the state of every entry, so one that was selected beforehand but is not named gets
        // cleared. Names are compared whole with the first column.
        item->setSelected(names.contains(item->text(0)));
    }
    dialog.accept();
}

// A stand-in xdg-email first on PATH while it lives: a shell script whose
// "%1" is the folder it is in.
class StandInXdgEmail {
public:
    // Writes the script into a temporary folder and puts that folder in front of PATH, so a lookup
    // of xdg-email finds it before an installed one. The old PATH is kept for the destructor.
    explicit StandInXdgEmail(const QString &script) : m_path(qgetenv("PATH"))
    {
        QFile file(filePath("xdg-email"));
        // Ends the whole run, since without the script an installed xdg-email could be started
        // instead.
        if (!file.open(QIODevice::WriteOnly))
            qFatal("the stand-in xdg-email cannot be written");
        file.write(("#!/bin/sh\n" + QString(script).replace("%1", m_bin.path()) + "\n").toUtf8());
        file.close();
        // Without the execute bit a lookup on PATH passes the script over.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", m_bin.path().toLocal8Bit() + ':' + m_path);
    }
    // Puts PATH back before m_bin, which is destroyed after this body, removes the folder PATH
    // pointed to.
    ~StandInXdgEmail() { qputenv("PATH", m_path); }
    // A copy would restore PATH a second time, at the end of its own life.
    StandInXdgEmail(const StandInXdgEmail &) = delete;
    StandInXdgEmail &operator=(const StandInXdgEmail &) = delete;
    QString filePath(const QString &name) const { return m_bin.filePath(name); }

private:
    QTemporaryDir m_bin;
    QByteArray m_path;
};

} // namespace

// Mails the invoice through the window and through the headless program and checks the dialogs
// shown, what the server or mail program received, and where the password was left. Before each
// test init() clears the settings and stores two invoices. A typical test then writes an account
// with configureFor(), calls generated(), queues its answers and presses cmdPP1()[1] or the menu
// item. Input answers are queued in the order password, choice, subject, body, address, name; the
// password is left out where the program does not ask for it.
class InvoiceMailTest : public QObject, private WorkspaceFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void mailingIsRefusedBeforeAnInvoice_data();
    void mailingIsRefusedBeforeAnInvoice();
    void mailingThroughTheWindow_data();
    void mailingThroughTheWindow();
    void signOnCancelledAsksToContinue_data();
    void signOnCancelledAsksToContinue();
    void escapeOnTheSignOnQuestionGoesOn();
    void firstMailingOpensMailSettings();
    void mailedFileCarriesTheGeneratedInvoicesNumber();
    void taxedInvoiceIsMailedAsItsEInvoice();
    void incompleteInvoiceIsMailedPlainWhenAsked();
    void cancelStopsTheSendAndTheWindowAnswers();
    void closingTheWindowStopsTheSend();
    void busyPointerOnlyOverTheWaits();
    void refusedPasswordIsAskedAgain_data();
    void refusedPasswordIsAskedAgain();
    void anotherDocumentIsMailedAsReport();
    void unwritablePdfStopsTheMailing();
    void importVCardMergesIntoTheBook();
    void handOffToTheMailProgram();
    void cancelReturnsFromTheHandOffAtOnce();
    void headlessMailTo_data();
    void headlessMailTo();

private:
    // Two invoices, so that another one can be on screen while 1001 is mailed, and an address book
    // with three entries, two of which match "bayside". Each invoice has one line, quantity 2 at
    // 48, which makes 96.00 before tax.
    void makeInvoices()
    {
        auto company = object("Company.dat");
        company->SetFieldValue("CompanyNumber", "3");
        company->SetFieldValue("CompanyName", "Harbor Street Supply");
        company->Insert();
        auto header = object("InvHdr.dat");
        for (const char *number : {"1001", "1002"}) {
            header->SetFieldValue("ShipName", QString("Ship to %1").arg(number));
            header->SetFieldValue("InvNumber", number);
            header->SetFieldValue("InvDate", "12-01-2026");
            header->Insert();
            addLine(number, 1, "TARP-46", "2", "48");
        }
        mail::AddressBook book(m_dir->filePath("addresses.vcf"));
        book.merge({{"Bayside Marina", "office@bayside.example"},
                    {"Bayside Fuel Dock", "fuel@bayside.example"},
                    {"Ana Pérez", "ana@home.example"}});
        // save() gives back something that is true on failure, as load() does in the tests below,
        // so the negation asks for success.
        QVERIFY(!book.save());
    }
    // The account of Mail Settings pointing at the server.
    void configureFor(const SmtpTestServer &server, int port = 0, bool trusted = true)
    {
        mail::MailAccount account;
        account.server = "127.0.0.1";
        // Port 0 means the server's own port, so the server has to be started first. A caller that
        // passes another port takes just the certificate from the server.
        account.port = port ? port : server.port();
        account.userName = SmtpTestServer::User;
        account.senderName = "Harbor Street Supply";
        account.senderAddress = "billing@harbor.example";
        if (trusted) // else only the system's authorities are trusted
            account.certificateFile = server.certificate();
        // Stored under XDG_CONFIG_HOME, which init() empties, so an account lasts for one test.
        account.save();
    }
    // The company charges German VAT; the first invoice names its buyer, the
    // buyer's country (none when `buyerCountry` is empty) and its terms.
    void giveTheCompanyTaxData(const QString &buyerCountry)
    {
        auto company = object("Company.dat");
        // GetFirst() makes the stored record current, so Update() changes it instead of adding
        // another.
        company->GetFirst();
        for (const auto &[field, value] : QList<QPair<QString, QString>>{{"VatScheme", "S"},
                                                                         {"CountryCode", "DE"},
                                                                         {"CurrencyCode", "EUR"},
                                                                         {"DefaultVatRate", "19"},
                                                                         {"VatId", "DE136695976"}})
            company->SetFieldValue(field, value);
        company->Update();
        // Status 0 is asked for after each update. A check that fails here leaves this helper but
        // not the test that called it, although the test is still reported as failed.
        QCOMPARE(company->Status(), 0);
        auto header = object("InvHdr.dat");
        header->GetFirst();
        header->SetFieldValue("CustName", "Bayside Marina");
        header->SetFieldValue("BuyerCountryCode", buyerCountry);
        header->SetFieldValue("Terms", "Net 30");
        header->Update();
        QCOMPARE(header->Status(), 0);
    }
    // How the register of issued invoices holds `number`'s first issue ("" for none): "P 01-04-2027".
    QString registered(const QString &number)
    {
        auto invNum = object("InvNum.dat");
        // The way of issuing is held as a single character, put before the date here; M is what
        // the tests expect after a mailing. The empty result for no issue compares equal to
        // QString().
        const auto issue = books::IssuedInvoices(*invNum).issueOf(number);
        return issue
            ? QChar::fromLatin1(char(issue->issuedAs)) + QStringLiteral(" ") + issue->issuedOn.toString("MM-dd-yyyy")
            : QString();
    }
    // Opens the window, generates the invoice on screen, which is 1001, and returns the window
    // ready to mail. cmdPP1() holds the commands by index: 2 generates and 1 mails.
    frmInvoices &generated()
    {
        frmInvoices &w = window();
        // Set before the first mailing, so that the sign-on does not turn to the desktop's own
        // keyring. A test that needs a stored password replaces it afterwards.
        w.document().mail().passwordStore = std::make_unique<NoKeyring>();
        w.tab1()->setCurrentIndex(2);
        w.document().cmdPP1()[2]->click();
        return w;
    }
    // Every file under the folder that holds the text.
    static QStringList filesHolding(const QString &folder, const QString &text)
    {
        QStringList holding;
        // Hidden takes in names with a leading dot and Subdirectories goes down the whole tree. A
        // folder that does not exist yields no files, so callers need not check for it.
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            // Compared as UTF-8 bytes, so files that are not text are searched in the same way.
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text.toUtf8()))
                holding << f.fileName();
        }
        return holding;
    }
    // Where the mail password could be left: any file under the data folder or
    // the folders of the home, Qt's log, the program's error output. The
    // password is looked for as typed and as the sign-on sends it (base64).
    QStringList placesHoldingThePassword(const QString &errorOutput = {})
    {
        const QString pw = SmtpTestServer::Password;
        const QStringList forms{pw, QString::fromLatin1(pw.toUtf8().toBase64()),
                                QString::fromLatin1(("\0" + SmtpTestServer::User + "\0" + pw).toUtf8().toBase64())};
        QStringList places;
        // Looks for each form in each place; a hit adds the file's path or the name of the place.
        // The tests expect the list to be empty.
        for (const QString &form : forms) {
            for (const QString &folder : QStringList{m_dir->path()} + homeFolders())
                places << filesHolding(folder, form);
            if (coreMessages.join('\n').contains(form))
                places << "Qt's log";
            if (errorOutput.contains(form))
                places << "error output";
        }
        return places;
    }
    // An unreadable file gives an empty array, so two absent files would compare equal. This is
    // why mailingThroughTheWindow() asks for the PDF's existence before it compares contents.
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString m_config;
};

void InvoiceMailTest::init()
{
    startAfresh();
    m_config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An account saved by the test before would otherwise still be there, and a test that expects
    // Mail Settings to open at the first mailing would not see it.
    QDir(m_config).removeRecursively();
    makeInvoices();
}

// Destroys the window before the next init() replaces the data it works on.
void InvoiceMailTest::cleanup() { m_window.reset(); }

void InvoiceMailTest::mailingIsRefusedBeforeAnInvoice_data()
{
    QTest::addColumn<bool>("menu");
    QTest::newRow("Email PDF button") << false;
    QTest::newRow("File menu Email PDF Invoice") << true;
}

void InvoiceMailTest::mailingIsRefusedBeforeAnInvoice()
{
    QFETCH(bool, menu);
    frmInvoices &w = window();
    // Both commands stay enabled without an invoice and answer with a refusal instead of being
    // greyed out.
    QVERIFY(w.document().cmdPP1()[1]->isEnabled());
    QVERIFY(w.mnuEmailPDF->isEnabled());
    // Compared whole, with the mnemonic mark and the trailing blank.
    QCOMPARE(w.mnuEmailPDF->text(), QString("&Email PDF Invoice "));
    if (menu)
        w.mnuEmailPDF->trigger();
    else
        w.document().cmdPP1()[1]->click();
    QCOMPARE(m_dialogs.shown.size(), 1);
    QCOMPARE(m_dialogs.shown[0].text, QString("You must first generate invoice"));
    QCOMPARE(m_dialogs.shown[0].title, QString("Please generate invoice first"));
    // The refusal comes before anything is written: not even the folder for the mailed PDFs has
    // been made.
    QVERIFY(!QDir(w.document().mail().mailFolder()).exists());
}

void InvoiceMailTest::mailingThroughTheWindow_data()
{
    QTest::addColumn<QString>("choice");     // null: the prompt cancelled
    QTest::addColumn<QStringList>("picked"); // names picked in an address dialog; empty cancels it
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("server"); // SmtpTestServer::Mode; -1 nothing listening, -2 its certificate untrusted
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message"); // a pattern for all the user is told; empty for nothing
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("to"); // what the server received; empty for nothing

    const QString pw = SmtpTestServer::Password;
    const int accepts = int(SmtpTestServer::Mode::Accepts);
    const QString sendError = "Error when trying to email.  ";
    // Makes literal text usable in a pattern, so that dots and brackets stand for themselves.
    // Parts that change from run to run are added outside it as .+ or \d+.
    auto exactly = [](const QString &text) { return QRegularExpression::escape(text); };
    // The library's words in the brackets depend on when the connection went.
    const QString closedEarly = exactly(sendError
                                        + "The mail server closed the connection before it took the message (")
        + ".+" + exactly(").  The mail was not sent.");
    QTest::newRow("2, typed address, accepted") << "2" << QStringList() << "office@bayside.example"
                                                << "Bayside Marina" << accepts << pw << ""
                                                << "" << QStringList{"office@bayside.example"};
    QTest::newRow("1 from the book, two picked") << "1" << QStringList{"Bayside Marina", "Ana Pérez"} << ""
                                                 << "" << accepts << pw << ""
                                                 << "" << QStringList{"office@bayside.example", "ana@home.example"};
    QTest::newRow("' 1 ' opens the book too") << " 1 " << QStringList{"Ana Pérez"} << ""
                                              << "" << accepts << pw << ""
                                              << "" << QStringList{"ana@home.example"};
    QTest::newRow("1, book cancelled") << "1" << QStringList() << ""
                                       << "" << accepts << pw << exactly(SendingError) << "Invoices" << QStringList();
    // The blank makes the difference: " 1 " above opens the book, while "2 " passes as a choice
    // but adds nobody, so the message has no recipient.
    QTest::newRow("'2 ' is 2 but adds no recipient")
        << "2 " << QStringList() << ""
        << "" << accepts << pw << exactly(sendError + "The message has no recipient to send it to.") << "Error"
        << QStringList();
    QTest::newRow("3 adds no recipient") << "3" << QStringList() << ""
                                         << "" << accepts << pw
                                         << exactly(sendError + "The message has no recipient to send it to.")
                                         << "Error" << QStringList();
    // This row and the next two end alike: an empty answer, one that is not a number, and a
    // cancelled prompt. The last is a null string, which tells it apart from the empty one.
    QTest::newRow("empty answer") << "" << QStringList() << ""
                                  << "" << accepts << pw << exactly(SendingError) << "Invoices" << QStringList();
    QTest::newRow("letters") << "one" << QStringList() << ""
                             << "" << accepts << pw << exactly(SendingError) << "Invoices" << QStringList();
    QTest::newRow("prompt cancelled") << QString() << QStringList() << ""
                                      << "" << accepts << pw << exactly(SendingError) << "Invoices" << QStringList();
    // With no address typed, the name is looked up in the book. Here it matches one entry, which
    // is used directly; "bayside" in the next row matches two, whatever their capitals, so the
    // address dialog opens to choose.
    QTest::newRow("2, name resolved from the book") << "2" << QStringList() << ""
                                                    << "Ana" << accepts << pw << ""
                                                    << "" << QStringList{"ana@home.example"};
    QTest::newRow("2, name with two matches chosen in the dialog") << "2" << QStringList{"Bayside Fuel Dock"} << ""
                                                                   << "bayside" << accepts << pw << ""
                                                                   << "" << QStringList{"fuel@bayside.example"};
    QTest::newRow("2, name unknown to the book")
        << "2" << QStringList() << ""
        << "Nobody Known" << accepts << pw << exactly(SendingError) << "Invoices" << QStringList();
    // A line break would let the typed text begin a header of its own, here one that names a
    // second recipient, so the mailing ends with an error and nothing arrives.
    QTest::newRow("2, line break in the address")
        << "2" << QStringList() << "a@b.example\nBcc: x@y.example"
        << "" << accepts << pw << exactly("An e-mail address or name cannot hold a line break.") << "Error"
        << QStringList();
    QTest::newRow("server refuses the login")
        << "2" << QStringList() << "office@bayside.example"
        << "" << accepts << "wrong-password"
        << exactly(sendError + "535 5.7.8 Authentication credentials invalid (Login denied)") << "Error"
        << QStringList();
    // + binds tighter than <<, so the joined pieces form a single cell. The closing bracket is
    // escaped by hand because it stands outside exactly().
    QTest::newRow("server refuses the recipient")
        << "2" << QStringList() << "office@bayside.example"
        << "" << int(SmtpTestServer::Mode::RefusesRecipient) << pw
        << exactly(sendError + "550 5.1.1 <office@bayside.example>: Recipient address rejected: User unknown (")
            + ".+\\)"
        << "Error" << QStringList();
    QTest::newRow("server not listening") << "2" << QStringList() << "office@bayside.example"
                                          << "" << -1 << pw
                                          << exactly(sendError + "Failed to connect to 127.0.0.1 port ")
            + "\\d+ after \\d+ ms: " + exactly("Couldn't connect to server")
                                          << "Error" << QStringList();
    QTest::newRow("server's certificate not trusted")
        << "2" << QStringList() << "office@bayside.example"
        << "" << -2 << pw << exactly(sendError + "SSL certificate problem: self-signed certificate") << "Error"
        << QStringList();
    // This row and the next share closedEarly: whether the connection goes at the start of the
    // message or part-way through, the user is told the same.
    QTest::newRow("server closes mid-send")
        << "2" << QStringList() << "office@bayside.example"
        << "" << int(SmtpTestServer::Mode::ClosesAtData) << pw << closedEarly << "Error" << QStringList();
    QTest::newRow("server closes in the middle of the message")
        << "2" << QStringList() << "office@bayside.example"
        << "" << int(SmtpTestServer::Mode::ClosesInData) << pw << closedEarly << "Error" << QStringList();
}

void InvoiceMailTest::mailingThroughTheWindow()
{
    QFETCH(QString, choice);
    QFETCH(QStringList, picked);
    QFETCH(QString, address);
    QFETCH(QString, name);
    QFETCH(int, server);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(QStringList, to);

    SmtpTestServer smtp;
    // -1 and -2 are not server modes, so the server starts as an accepting one for them. It has to
    // run in those rows too, because its received() list is what shows that nothing arrived.
    QVERIFY(smtp.start(server < 0 ? SmtpTestServer::Mode::Accepts : SmtpTestServer::Mode(server)));
    // -1 points the account at a closed port and -2 leaves the certificate out of the account.
    // Other values pass 0, the server's own port, and a trusted certificate.
    configureFor(smtp, server == -1 ? SmtpTestServer::closedPort() : 0, server != -2);
    frmInvoices &w = generated();
    // Umlauts, a dash outside Latin-1 and a line break in the body have to come back unchanged,
    // which covers the encoding of both header and text.
    const QString subject = QStringLiteral("Rechnung 1001 – März");
    const QString body = QStringLiteral("Grüße aus dem Hafen,\nanbei die Rechnung.");
    // Taken in the order of the prompts. A row that ends early, or takes its recipients from the
    // book, leaves the rest unused.
    m_dialogs.inputAnswers = {password, choice, subject, body, address, name};
    ModalAnswer<AddressBookDialog> book([&](AddressBookDialog &d) { pickEntries(d, picked); });

    w.document().cmdPP1()[1]->click();

    QTRY_VERIFY(!QApplication::overrideCursor()); // the pointer is back to normal
    QStringList prompts;
    for (const auto &shown : std::as_const(m_dialogs.shown))
        if (shown.kind == "input")
            prompts << shown.title;
    // Later prompts differ between the rows, so just the first two are compared: the password is
    // asked for before the choice.
    QCOMPARE(prompts.mid(0, 2), (QStringList{"Mail Password", "Please selec choice"}));
    QCOMPARE(m_dialogs.shown[1].text, Choice);
    if (message.isEmpty()) {
        QCOMPARE(m_dialogs.messages(), QStringList());
    } else {
        QCOMPARE(m_dialogs.messages().size(), 1);
        // Anchored at both ends, so extra words before or after the expected message fail the row
        // too.
        const QRegularExpression whole(QRegularExpression::anchoredPattern(message));
        QVERIFY2(whole.match(m_dialogs.messages()[0]).hasMatch(), qPrintable(m_dialogs.messages()[0]));
        QCOMPARE(m_dialogs.shown.last().title, title);
        // What was typed for this row, right or wrong, must not be repeated to the user.
        QVERIFY(!m_dialogs.messages()[0].contains(password));
    }
    // The address dialog opens once, also in the row that cancels it. For choice 2 it is expected
    // when a name without an address matches more than one entry.
    if (choice.trimmed() == "1" || (choice == "2" && address.isEmpty() && name == "bayside"))
        QCOMPARE(book.captions.size(), 1);
    if (choice == "2" && name == "bayside")
        QCOMPARE(book.captions, QStringList{"Select the Email address to send this order to"});

    const QString pdf = QDir(w.document().mail().mailFolder()).filePath("1001.pdf");
    // Asked for in the failing rows as well: the PDF is written before the first prompt, so it
    // exists however the mailing ends.
    QVERIFY(QFile::exists(pdf));
    const QList<QJsonObject> received = smtp.received();
    if (to.isEmpty()) {
        QCOMPARE(received.size(), 0);
    } else {
        QCOMPARE(received.size(), 1);
        QStringList got;
        for (const QJsonValue &r : received[0]["rcpt_tos"].toArray())
            got << r.toString();
        // Sorted on both sides because the order of the recipients is not under test. The list is
        // this row's own copy, so the data table is left alone.
        got.sort();
        to.sort();
        QCOMPARE(got, to);
        QCOMPARE(received[0]["headers"].toObject()["Subject"].toString(), subject);
        QCOMPARE(received[0]["texts"].toArray()[0].toString(), body);
        // The server saves the attachment and reports its path. Comparing the bytes with the PDF
        // in the mail folder shows that it arrived whole.
        const QJsonObject attachment = received[0]["attachments"].toArray()[0].toObject();
        QCOMPARE(attachment["filename"].toString(), QString("1001.pdf"));
        QCOMPARE(contents(attachment["file"].toString()), contents(pdf));
        // Every address mailed to is in the book.
        mail::AddressBook kept(w.document().mail().addressBookPath());
        // Read afresh from disk, so an address typed by hand must have been saved and not just
        // held by the window.
        QVERIFY(!kept.load());
        for (const QString &a : to)
            QVERIFY(!kept.matches(a).isEmpty());
    }
    QCOMPARE(placesHoldingThePassword(), QStringList());
}

void InvoiceMailTest::signOnCancelledAsksToContinue_data()
{
    QTest::addColumn<bool>("settingsCancelled"); // else the password prompt is cancelled
    QTest::addColumn<bool>("continueAnswer");
    QTest::newRow("settings cancelled, Yes") << true << true;
    QTest::newRow("settings cancelled, No ends the program") << true << false;
    QTest::newRow("password cancelled, Yes") << false << true;
    QTest::newRow("password cancelled, No ends the program") << false << false;
}

void InvoiceMailTest::signOnCancelledAsksToContinue()
{
    QFETCH(bool, settingsCancelled);
    QFETCH(bool, continueAnswer);
    SmtpTestServer smtp;
    QVERIFY(smtp.start());
    // Without an account the mailing opens Mail Settings. With one it goes straight to the
    // password prompt, and as no input answer is queued that prompt counts as cancelled.
    if (!settingsCancelled)
        configureFor(smtp);
    frmInvoices &w = generated();
    m_dialogs.messageAnswers = {continueAnswer ? Dialogs::Answer::Yes : Dialogs::Answer::No};
    ModalAnswer<MailSettingsDialog> settings([](MailSettingsDialog &d) { d.reject(); });
    w.mnuEmailPDF->trigger();
    QCOMPARE(settings.captions, settingsCancelled ? QStringList{"Mail Settings"} : QStringList());
    QCOMPARE(m_dialogs.messages(), QStringList{SignOnError});
    QCOMPARE(m_dialogs.shown.last().title, QString("Error"));
    QCOMPARE(m_dialogs.shown.last().buttons, Dialogs::Buttons::YesNo);
    QVERIFY(m_dialogs.shown.last().preferred == Dialogs::Answer::Yes);
    QVERIFY(m_dialogs.shown.last().escape == Dialogs::Answer::Yes); // Esc goes on; only No ends the program
    // Yes keeps the window open and No closes it. In both cases there was no sign-on, so the
    // server has received nothing.
    QCOMPARE(w.isVisible(), continueAnswer);
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(smtp.received().size(), 0);
}

void InvoiceMailTest::escapeOnTheSignOnQuestionGoesOn()
{
    // The real box, answered by the Esc key.
    QtDialogs dialogs;
    // dialogs comes first because the window's constructor takes it; it can be given its parent
    // once the window exists.
    frmInvoices w(WorkspaceSettings{books(), m_dir->filePath("none.reg"), m_dir->filePath("none.html")}, dialogs);
    dialogs.setParent(&w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.tab1()->setCurrentIndex(2);
    w.document().cmdPP1()[2]->click();
    ModalAnswer<MailSettingsDialog> settings([](MailSettingsDialog &d) { d.reject(); });
    QString text, defaultButton;
    // Both answers wait at the same time: the settings dialog matches the first and is cancelled,
    // which brings up the question box for the second.
    ModalAnswer<QMessageBox> box([&](QMessageBox &b) {
        text = b.text();
        // The ampersand marks the shortcut letter and is taken out for the comparison. A box
        // without a default button gives an empty text, which then fails the check.
        defaultButton = b.defaultButton() ? b.defaultButton()->text().remove('&') : QString();
        QTest::keyClick(&b, Qt::Key_Escape);
    });
    w.document().cmdPP1()[1]->click();
    QCOMPARE(settings.captions, QStringList{"Mail Settings"});
    QCOMPARE(text, SignOnError);
    QCOMPARE(defaultButton, QString("Yes"));
    QVERIFY(w.isVisible()); // the program goes on
}

void InvoiceMailTest::firstMailingOpensMailSettings()
{
    SmtpTestServer smtp;
    QVERIFY(smtp.start());
    frmInvoices &w = generated();
    // Fills the dialog first with a sender that is not an address. That accept() leaves the dialog
    // open and sets lblProblem; the second one, with the address corrected and the certificate
    // entered, closes it.
    ModalAnswer<MailSettingsDialog> settings([&](MailSettingsDialog &d) {
        d.txtServer->setText("127.0.0.1");
        d.port->setValue(smtp.port());
        // The index is the enum's value, so the entries of this box have to stay in the order of
        // mail::Security.
        d.cboSecurity->setCurrentIndex(int(mail::Security::StartTls));
        d.txtUser->setText(SmtpTestServer::User);
        d.txtPassword->setText(SmtpTestServer::Password);
        d.txtSenderName->setText("Harbor Street Supply");
        d.txtSenderAddress->setText("not an address");
        d.accept(); // refused: the sender is no address
        QVERIFY(d.isVisible());
        QVERIFY(!d.lblProblem->text().isEmpty());
        d.txtSenderAddress->setText("billing@harbor.example");
        d.txtCertificate->setText(smtp.certificate());
        d.accept();
    });
    // The queue holds no password: the one typed in the settings serves this mailing, although
    // NoKeyring did not keep it.
    m_dialogs.inputAnswers = {"2", "Invoice", "Body text", "office@bayside.example", ""};
    w.document().cmdPP1()[1]->click();
    QCOMPARE(settings.captions, QStringList{"Mail Settings"});
    QCOMPARE(m_dialogs.messages(),
             QStringList{"There is no desktop keyring to keep the password in; it will be asked for at each mailing."});
    QCOMPARE(smtp.received().size(), 1);
    QCOMPARE(w.statusNote()->text(), QString("Email sent to office@bayside.example."));
    // Loads the account anew to show that it was stored, then searches the settings folder. The
    // search for the sender's address backs up the one for the password, which an empty folder
    // would pass as well.
    const mail::MailAccount kept = mail::MailAccount::load();
    QCOMPARE(kept.server, QString("127.0.0.1"));
    QCOMPARE(kept.senderAddress, QString("billing@harbor.example"));
    QCOMPARE(filesHolding(m_config, SmtpTestServer::Password), QStringList());
    QVERIFY(!filesHolding(m_config, "billing@harbor.example").isEmpty()); // the settings were written there
}

void InvoiceMailTest::mailedFileCarriesTheGeneratedInvoicesNumber()
{
    SmtpTestServer smtp;
    QVERIFY(smtp.start());
    configureFor(smtp);
    frmInvoices &w = generated();
    QCOMPARE(w.invoice().header().page()->txtInvoiceNumber->text(), QString("1001"));
    w.invoice().header().cmdBtr()[6]->click(); // the next invoice on screen
    QCOMPARE(w.invoice().header().page()->txtInvoiceNumber->text(), QString("1002"));
    // Generating does not issue the invoice; the register gets its entry from the mailing.
    QCOMPARE(registered("1001"), QString());
    for (int round = 0; round < 2; ++round) { // the second mailing replaces the file
        // Filled again in each round: the first mailing used up the six answers, and with
        // NoKeyring the password is asked for again.
        m_dialogs.inputAnswers = {SmtpTestServer::Password, "2", "Invoice", "Body text", "office@bayside.example", ""};
        w.document().cmdPP1()[1]->click();
    }
    QCOMPARE(m_dialogs.messages(), QStringList());
    // The invoice mailed, not the one on show since, is issued; once for both mailings.
    QCOMPARE(registered("1001"), "M " + QDate::currentDate().toString("MM-dd-yyyy"));
    QCOMPARE(registered("1002"), QString());
    // Both mailings wrote 1001.pdf, so the folder holds one file, although the screen has moved on
    // to 1002.
    QCOMPARE(QDir(w.document().mail().mailFolder()).entryList(QDir::Files), QStringList{"1001.pdf"});
    const QList<QJsonObject> received = smtp.received();
    QCOMPARE(received.size(), 2);
    QCOMPARE(received[1]["attachments"].toArray()[0].toObject()["filename"].toString(), QString("1001.pdf"));
}

void InvoiceMailTest::taxedInvoiceIsMailedAsItsEInvoice()
{
    // Called before the window opens, so that the invoice is generated with the tax fields in
    // place. The buyer's country is the field whose absence stops the e-invoice in the next test.
    giveTheCompanyTaxData("US");

    SmtpTestServer smtp;
    QVERIFY(smtp.start());
    configureFor(smtp);
    frmInvoices &w = generated();
    m_dialogs.inputAnswers = {SmtpTestServer::Password, "2", "Invoice", "Body text", "office@bayside.example", ""};
    w.document().cmdPP1()[1]->click();
    QCOMPARE(m_dialogs.messages(), QStringList());
    const QList<QJsonObject> received = smtp.received();
    QCOMPARE(received.size(), 1);
    // The copy that the server received is examined, not the one in the mail folder.
    const QString attached = received[0]["attachments"].toArray()[0].toObject()["file"].toString();
    // The mailed PDF carries the invoice's XML: 2 x 48.00 at 19 %.
    QProcess qpdf;
    qpdf.start("qpdf", {"--show-attachment=factur-x.xml", attached});
    QVERIFY(qpdf.waitForFinished(30000));
    QCOMPARE(qpdf.exitCode(), 0);
    // The net amount of 96.00 plus 18.24 tax gives 114.24.
    QVERIFY(qpdf.readAllStandardOutput().contains("<ram:GrandTotalAmount>114.24</ram:GrandTotalAmount>"));
    samples::expectValid({attached});
}

void InvoiceMailTest::incompleteInvoiceIsMailedPlainWhenAsked()
{
    giveTheCompanyTaxData(""); // no buyer's country: no e-invoice can be made
    SmtpTestServer smtp;
    QVERIFY(smtp.start());
    configureFor(smtp);
    frmInvoices &w = generated();
    // Used in this order: Ok for the note about the missing field, Yes for the question whether to
    // mail a plain PDF.
    m_dialogs.messageAnswers = {Dialogs::Answer::Ok, Dialogs::Answer::Yes};
    m_dialogs.inputAnswers = {SmtpTestServer::Password, "2", "Invoice", "Body text", "office@bayside.example", ""};
    w.document().cmdPP1()[1]->click();
    const QStringList told = m_dialogs.messages();
    QCOMPARE(told.size(), 2); // the missing field, the question, and no error after
    QVERIFY2(told[0].contains("- Buyer Country Code (Client Information, Tax and Payment)"), qPrintable(told[0]));
    QCOMPARE(told[1],
             QString("Mail a plain PDF without the e-invoice instead?  It is not an e-invoice and cannot be "
                     "read by the buyer's software."));
    // Both the default button and Esc mean No, so sending a PDF that is not an e-invoice takes a
    // deliberate Yes.
    QCOMPARE(m_dialogs.shown[1].escape, Dialogs::Answer::No);
    QCOMPARE(m_dialogs.shown[1].preferred, Dialogs::Answer::No);
    const QList<QJsonObject> received = smtp.received();
    QCOMPARE(received.size(), 1);
    const QJsonObject attachment = received[0]["attachments"].toArray()[0].toObject();
    QCOMPARE(attachment["filename"].toString(), QString("1001.pdf"));
    // The page, 2 x 48.00 at 19 %, without the e-invoice's XML.
    const QString attached = attachment["file"].toString();
    QVERIFY(support::runTool("pdftotext", {attached, "-"}).contains("114.24"));
    QProcess qpdf;
    qpdf.start("qpdf", {"--list-attachments", attached});
    QVERIFY(qpdf.waitForFinished(30000));
    QVERIFY2(!qpdf.readAllStandardOutput().contains("factur-x.xml"), "the plain PDF carries an e-invoice");
    // The attachment list names embedded files. The raw bytes are searched as well, so that a
    // mention elsewhere in the file, such as in its metadata, is noticed.
    QFile file(attached);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("factur-x"));
}

void InvoiceMailTest::cancelStopsTheSendAndTheWindowAnswers()
{
    QTcpServer silent; // takes the connection and never greets
    // Port 0 lets the system pick a free port. The system completes the connection by itself, so
    // the send gets as far as waiting for a greeting that does not come.
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    SmtpTestServer unused;
    // This server is not started; it lends its certificate, while the port is that of the silent
    // one.
    configureFor(unused, silent.serverPort());
    frmInvoices &w = generated();
    m_dialogs.inputAnswers = {"pw", "2", "Invoice", "Body text", "office@bayside.example", ""};
    int promptsWhileSending = -1;
    bool shownAfterCancel = false;
    // The answer just sets a timer and returns, so that the rest happens later in the dialog's
    // running event loop. As the timer is tied to the dialog, it does not fire once the dialog is
    // gone.
    ModalAnswer<QProgressDialog> progress([&](QProgressDialog &d) {
        // The window still runs its events while the server keeps silent.
        QTimer::singleShot(300, &d, [&] {
            // trigger() and click() called from code reach the commands although the modal dialog
            // keeps the user's input from the window. The count is taken first to measure what
            // they add.
            const qsizetype prompts = m_dialogs.shown.size();
            w.mnuEmailPDF->trigger(); // a second mailing inside the first
            w.document().cmdPP1()[1]->click();
            // Each attempt is turned away with one message, so the count grows by 2; a prompt from
            // a second mailing would make it larger.
            promptsWhileSending = int(m_dialogs.shown.size() - prompts);
            d.findChild<QPushButton *>()->click();
            // The dialog keeps the window blocked until the send has stopped.
            shownAfterCancel = d.isVisible() && QApplication::activeModalWidget() == &d;
        });
    });
    w.document().cmdPP1()[1]->click();
    QCOMPARE(progress.captions, QStringList{"Email PDF"});
    const QString underWay =
        "An invoice is being mailed already.  Wait until it is sent, or cancel it, before mailing again.";
    QCOMPARE(promptsWhileSending, 2); // the two refusals, no prompt of a second mailing
    QVERIFY(shownAfterCancel);
    QCOMPARE(m_dialogs.messages(), (QStringList{underWay, underWay, "Sending was cancelled; the mail was not sent."}));
    QVERIFY(!QApplication::overrideCursor());
}

void InvoiceMailTest::closingTheWindowStopsTheSend()
{
    QTcpServer silent; // takes the connection and never greets
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    SmtpTestServer unused;
    configureFor(unused, silent.serverPort());
    frmInvoices &w = generated();
    m_dialogs.inputAnswers = {"pw", "2", "Invoice", "Body text", "office@bayside.example", ""};
    bool connected = false;
    bool stoppedByTheClose = false;
    ModalAnswer<QProgressDialog> progress([&](QProgressDialog &d) {
        QTimer::singleShot(0, &d, [&] {
            // The event loop may have taken the connection in already, hence the look at the
            // pending ones before waiting. The wait blocks this thread, so the send has to connect
            // without its help.
            connected = silent.hasPendingConnections() || silent.waitForNewConnection(20000);
            QTcpSocket *client = silent.nextPendingConnection();
            if (!client)
                return;
            // Closes the window while the mailing's click() is still on the stack. The socket's
            // state is looked at before waitForDisconnected(), because that returns false for a
            // socket that is already disconnected.
            w.close();
            // When close() returns, the send has let go of the server.
            stoppedByTheClose = client->state() == QAbstractSocket::UnconnectedState
                || client->waitForDisconnected(10000);
        });
    });
    w.document().cmdPP1()[1]->click();
    QVERIFY(connected);
    QVERIFY(stoppedByTheClose);
    QVERIFY(!w.isVisible());
    QCOMPARE(m_dialogs.messages(), QStringList()); // nothing is told once the window is closed
    QVERIFY(!QApplication::overrideCursor());
}

void InvoiceMailTest::busyPointerOnlyOverTheWaits()
{
    SmtpTestServer smtp;
    // With the recipient refused, a message box follows the wait for the server, so the pointer is
    // also checked right after a wait.
    QVERIFY(smtp.start(SmtpTestServer::Mode::RefusesRecipient));
    configureFor(smtp);
    PointerWatchingDialogs dialogs;
    // A window of its own, because the recorder that watches the pointer has to be passed to the
    // constructor. The steps of generated() are therefore repeated below.
    frmInvoices w(WorkspaceSettings{m_dir->path(), m_dir->filePath("none.reg"), m_dir->filePath("none.html")}, dialogs);
    w.resize(1200, 900);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.document().mail().passwordStore = std::make_unique<NoKeyring>();
    w.tab1()->setCurrentIndex(2);
    w.document().cmdPP1()[2]->click();
    // Choice 1 takes the recipient from the book, so neither address nor name is asked for and
    // four answers are enough.
    dialogs.inputAnswers = {SmtpTestServer::Password, "1", "Invoice", "Body text"};
    QStringList dialogsUnderBusyPointer;
    ModalAnswer<AddressBookDialog> book([&](AddressBookDialog &d) {
        // The address book does not pass through the recording dialogs, so the pointer over it is
        // looked at here.
        if (QApplication::overrideCursor())
            dialogsUnderBusyPointer << d.windowTitle();
        pickEntries(d, {"Bayside Marina"});
    });
    w.document().cmdPP1()[1]->click();
    QCOMPARE(book.captions, QStringList{"Address Book"});
    QCOMPARE(dialogs.messages().size(), 1); // the server's refusal
    QCOMPARE(dialogs.shown.size(), 5);      // password, choice, subject, body, refusal
    QCOMPARE(dialogs.underBusyPointer, QStringList());
    QCOMPARE(dialogsUnderBusyPointer, QStringList());
    QVERIFY(!QApplication::overrideCursor());
}

void InvoiceMailTest::refusedPasswordIsAskedAgain_data()
{
    QTest::addColumn<QString>("typedAgain"); // empty: the second prompt is cancelled
    QTest::addColumn<bool>("keep");
    QTest::newRow("the right one typed and kept") << SmtpTestServer::Password << true;
    QTest::newRow("the right one typed, not kept") << SmtpTestServer::Password << false;
    QTest::newRow("a wrong one again, then cancelled") << "still-wrong" << false;
    QTest::newRow("cancelled") << "" << false;
}

void InvoiceMailTest::refusedPasswordIsAskedAgain()
{
    QFETCH(QString, typedAgain);
    QFETCH(bool, keep);
    SmtpTestServer smtp;
    QVERIFY(smtp.start());
    configureFor(smtp);
    frmInvoices &w = generated();
    auto keyring = std::make_unique<MemoryKeyring>();
    // Taken before the move below: moving the unique_ptr hands over ownership but leaves the
    // object in place, so the reference holds as long as the window keeps this store.
    MemoryKeyring &kept = *keyring;
    const QString account = mail::keyringAccount(SmtpTestServer::User, "127.0.0.1");
    kept.kept[account] = "an-old-password"; // changed on the server since
    w.document().mail().passwordStore = std::move(keyring);
    // The old password comes from the keyring without a prompt, so the queue starts with the
    // choice. typedAgain answers the prompt that follows the server's refusal; a further prompt
    // finds the queue empty and counts as cancelled.
    m_dialogs.inputAnswers = {"2", "Invoice", "Body text", "office@bayside.example", "", typedAgain};
    // Answers the offer to keep the new password, which is made after the server has taken it. In
    // the other rows the answer stays unused.
    m_dialogs.messageAnswers = {keep ? Dialogs::Answer::Yes : Dialogs::Answer::No};

    w.document().cmdPP1()[1]->click();

    QStringList passwordPrompts;
    // The prompt and the offer to keep the password share a title, so the kind is put in front to
    // tell them apart: "input" or "message".
    for (const auto &shown : std::as_const(m_dialogs.shown))
        if (shown.title == "Mail Password")
            passwordPrompts << shown.kind + ": " + shown.text;
    const QString again = "input: The server refused the password of clerk at 127.0.0.1.  Type the password again:";
    const bool right = typedAgain == SmtpTestServer::Password;
    if (right) {
        QCOMPARE(passwordPrompts,
                 (QStringList{again,
                              "message: The server took the new password.  Keep it in the "
                              "desktop keyring for the next mailings?"}));
        QCOMPARE(m_dialogs.messages().size(), 1);
        QCOMPARE(smtp.received().size(), 1);
    } else {
        // A wrong password is asked for again until the prompt is cancelled.
        QCOMPARE(passwordPrompts, typedAgain.isEmpty() ? QStringList{again} : (QStringList{again, again}));
        // However often the prompt came, once for an immediate cancel or twice for a wrong
        // password and then a cancel, the user gets one error, with the server's 535 reply.
        QCOMPARE(m_dialogs.messages().size(), 1);
        QVERIFY2(m_dialogs.messages()[0].startsWith("Error when trying to email.  535 "),
                 qPrintable(m_dialogs.messages()[0]));
        QCOMPARE(smtp.received().size(), 0);
    }
    // Yes replaces the entry; otherwise it stays as it was, even when the server has taken another
    // password.
    QCOMPARE(kept.kept[account], keep ? SmtpTestServer::Password : QString("an-old-password"));
    QCOMPARE(placesHoldingThePassword(), QStringList());
}

void InvoiceMailTest::anotherDocumentIsMailedAsReport()
{
    SmtpTestServer smtp;
    QVERIFY(smtp.start());
    configureFor(smtp);
    frmInvoices &w = generated();
    // Replaces the generated document directly. The mailing then names the file report.pdf and no
    // longer uses the number of the invoice generated before.
    w.document().document.BeginDocument(); // a document laid out by something other than the invoice
    w.document().document.PrintInBox(QStringLiteral("Invoices from 12-01-2026"), 1000, 1000, 6000, 400);
    w.document().document.FinishDocument();
    m_dialogs.inputAnswers = {SmtpTestServer::Password, "2", "Report", "Body text", "office@bayside.example", ""};
    w.document().cmdPP1()[1]->click();
    QCOMPARE(m_dialogs.messages(), QStringList());
    QCOMPARE(QDir(w.document().mail().mailFolder()).entryList(QDir::Files), QStringList{"report.pdf"});
    QCOMPARE(smtp.received().size(), 1);
}

void InvoiceMailTest::unwritablePdfStopsTheMailing()
{
    SmtpTestServer smtp;
    QVERIFY(smtp.start());
    configureFor(smtp);
    // A folder cannot be made where a file has its name, so writing the PDF fails whatever rights
    // the user has.
    QFile blocker(m_dir->filePath("mail")); // a file where the mail folder belongs
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    frmInvoices &w = generated();
    w.document().cmdPP1()[1]->click();
    // The error is the sole dialog: the mailing stopped before it asked for a password or a
    // choice.
    QCOMPARE(m_dialogs.shown.size(), 1);
    QCOMPARE(m_dialogs.shown[0].title, QString("Error"));
    QVERIFY2(m_dialogs.shown[0].text.contains(m_dir->filePath("mail")), qPrintable(m_dialogs.shown[0].text));
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(smtp.received().size(), 0);
}

void InvoiceMailTest::importVCardMergesIntoTheBook()
{
    const QString exported = m_dir->filePath("phone.vcf");
    QFile f(exported);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // One card with two addresses: the first is new, the second is in the book from
    // makeInvoices(). Of the 2 read 1 is added, so the 3 entries become 4.
    f.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Quay Office\r\nEMAIL;TYPE=WORK:quay@harbor.example\r\n"
            "EMAIL:office@bayside.example\r\nEND:VCARD\r\n");
    f.close();
    frmInvoices &w = window();
    m_dialogs.fileAnswers = {exported};
    w.mnuImportVCard->trigger();
    QCOMPARE(m_dialogs.messages(), QStringList{"1 address(es) added to the address book."});
    mail::AddressBook book(w.document().mail().addressBookPath());
    QVERIFY(!book.load());
    QCOMPARE(book.entries().size(), 4);
    QCOMPARE(book.matches("quay@harbor.example").size(), 1);
}

void InvoiceMailTest::handOffToTheMailProgram()
{
    // Writing its arguments NUL-separated.
    const StandInXdgEmail bin("printf '%s\\0' \"$@\" > '%1/arguments'");

    // No server or sender is set, since the desktop's mail program does the sending.
    mail::MailAccount account;
    account.method = mail::SendMethod::DesktopMailProgram;
    account.save();
    frmInvoices &w = generated();
    m_dialogs.inputAnswers = {"2", "Invoice 1001", "Body text", "office@bayside.example", "Bayside Marina"};
    w.document().cmdPP1()[1]->click();
    QCOMPARE(m_dialogs.messages(), QStringList());
    QStringList inputs;
    for (const auto &shown : std::as_const(m_dialogs.shown))
        inputs << shown.title;
    QVERIFY(!inputs.contains("Mail Password")); // the mail program signs in itself
    // NUL cannot occur within an argument, so blanks and line breaks do not blur where one ends.
    // The script writes one after the last argument too, which leaves an empty piece at the end to
    // take off.
    QStringList arguments = QString::fromUtf8(contents(bin.filePath("arguments"))).split(QChar(0));
    arguments.removeLast();
    // The PDF is passed as a path and the recipient as the bare address; the name typed for it is
    // not handed over.
    QCOMPARE(arguments,
             (QStringList{"--utf8", "--subject", "Invoice 1001", "--body", "Body text", "--attach",
                          QDir(w.document().mail().mailFolder()).filePath("1001.pdf"), "office@bayside.example"}));
}

void InvoiceMailTest::cancelReturnsFromTheHandOffAtOnce()
{
    // A mail program that was not running: xdg-email waits as long as it is open.
    const StandInXdgEmail bin("touch '%1/started'\nexec sleep 600");

    mail::MailAccount account;
    account.method = mail::SendMethod::DesktopMailProgram;
    account.save();
    frmInvoices &w = generated();
    m_dialogs.inputAnswers = {"2", "Invoice 1001", "Body text", "office@bayside.example", ""};
    // Cancel is pressed once the script has left its "started" file, so it meets a running mail
    // program and not one still to be started. In the script exec puts sleep in the shell's place,
    // so the process that was started is the one that stays.
    ModalAnswer<QProgressDialog> progress([&](QProgressDialog &d) {
        QTimer::singleShot(0, &d, [&] {
            (void)QTest::qWaitFor([&] { return QFile::exists(bin.filePath("started")); }, 20000);
            d.findChild<QPushButton *>()->click();
        });
    });
    w.document().cmdPP1()[1]->click();
    // The result of the wait above is dropped, so a script that did not start shows up here.
    QVERIFY(QFile::exists(bin.filePath("started")));
    // The wording differs from that of a cancelled SMTP send: the mail program has been started
    // with the message, so the user cannot be told that it was not sent.
    QCOMPARE(m_dialogs.messages(),
             QStringList{"Sending was cancelled, but the mail program may already show the "
                         "message: send it or discard it there."});
    QVERIFY(!QApplication::overrideCursor());
}

void InvoiceMailTest::headlessMailTo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");
    // In these rows exit code 0 means mailed, 1 a mailing that failed while being carried out, and
    // 2 options that were refused, such as a recipient that is not an address or no
    // --export-invoice. With an empty password the error names the variable that has to be set.
    QTest::newRow("mailed") << QStringList{"--export-invoice", "1001"} << SmtpTestServer::Password << 0 << "";
    QTest::newRow("wrong password") << QStringList{"--export-invoice", "1001"} << "wrong" << 1
                                    << "Error when trying to email.  535";
    QTest::newRow("no such invoice") << QStringList{"--export-invoice", "9999"} << SmtpTestServer::Password << 1
                                     << "no invoice numbered \"9999\"";
    QTest::newRow("not an address") << QStringList{"--export-invoice", "1001", "--mail-to", "bayside"}
                                    << SmtpTestServer::Password << 2 << "is not an e-mail address";
    QTest::newRow("no password") << QStringList{"--export-invoice", "1001"} << "" << 1 << "INVOICES_SMTP_PASSWORD";
    // Without encryption the password would cross the network readable, so this is refused for a
    // server on another machine.
    QTest::newRow("unencrypted to another machine")
        << QStringList{"--export-invoice", "1001", "--smtp", "smtp://clerk@192.0.2.1:25", "--smtp-security", "none"}
        << SmtpTestServer::Password << 2 << "only for a server on this machine";
    QTest::newRow("without an invoice") << QStringList{} << SmtpTestServer::Password << 2 << "--export-invoice";
}

void InvoiceMailTest::headlessMailTo()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, password);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    SmtpTestServer smtp;
    QVERIFY(smtp.start());
    QProcess program;
    // Copied from this process, so the program also gets the folders set in main() and writes its
    // settings where the password search looks.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("DISPLAY");
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent"); // no keyring
    environment.insert("INVOICES_SMTP_PASSWORD", password);
    program.setProcessEnvironment(environment);
    // Later options win, so the rows' own --mail-to and --smtp stand.
    QStringList all{"--data-dir",  m_dir->path(),
                    "--company",   "3",
                    "--mail-to",   "office@bayside.example",
                    "--subject",   QStringLiteral("Rechnung – März"),
                    "--body",      QStringLiteral("Grüße"),
                    "--smtp",      smtp.smtpUrl(),
                    "--mail-from", "billing@harbor.example",
                    "--smtp-ca",   smtp.certificate()};
    all << arguments;
    program.start(INVOICES_PATH, all);
    QVERIFY(program.waitForFinished(60000));
    const QString standardError = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitCode(), exitCode);
    // Only a mailing that went out issues the invoice.
    QCOMPARE(registered("1001"), exitCode == 0 ? "M " + QDate::currentDate().toString("MM-dd-yyyy") : QString());
    if (exitCode == 0) {
        QVERIFY2(standardError.isEmpty(), qPrintable(standardError));
        const QList<QJsonObject> received = smtp.received();
        QCOMPARE(received.size(), 1);
        QCOMPARE(received[0]["headers"].toObject()["Subject"].toString(), QStringLiteral("Rechnung – März"));
        QCOMPARE(received[0]["texts"].toArray()[0].toString(), QStringLiteral("Grüße"));
        QCOMPARE(contents(received[0]["attachments"].toArray()[0].toObject()["file"].toString()),
                 contents(m_dir->filePath("mail/1001.pdf")));
    } else {
        QVERIFY2(standardError.contains(error), qPrintable(standardError));
        QCOMPARE(smtp.received().size(), 0);
    }
    // The program's error output is searched along with the folders, after failed mailings as well
    // as after the one that went out.
    QCOMPARE(placesHoldingThePassword(standardError), QStringList());
}

int main(int argc, char *argv[])
{
    // The program's settings, and whatever else it writes beside the data
    // folder, go to folders of the test's own, searched for the password.
    QTemporaryDir home;
    // Done before QApplication exists, so paths that Qt derives from these variables already lead
    // here. The outer folder was made while TMPDIR still had its old value, and being declared
    // first it outlives the application and the tests.
    for (const QString &folder : homeFolderVariables) {
        QDir(home.path()).mkdir(folder);
        qputenv(folder.toLatin1().constData(), QDir(home.path()).filePath(folder).toUtf8());
    }
    // Returns the handler in force until now, which keepCoreMessage() needs for passing messages
    // on.
    qtHandler = qInstallMessageHandler(keepCoreMessage);
    QApplication app(argc, argv);
    InvoiceMailTest test;
    // Run from a main() of its own and not through QTEST_MAIN, because the variables have to be
    // set before the application object is made.
    return QTest::qExec(&test, argc, argv);
}

#include "test_invoice_mail.moc"
