/*
 * Edits a copy of a mail account. The constructor fills the widgets from the account given,
 * account() reads them back into a new one, and accept() tests that result before it lets the
 * dialog close. The radio buttons' ids, 0 for the server and 1 for the mail program, choose the
 * method and which fields are enabled. The password travels apart from the account, through
 * password().
 */
#include "MailSettingsDialog.h"

#include "MailMessage.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

MailSettingsDialog::MailSettingsDialog(const mail::MailAccount &account, QWidget *parent) : QDialog(parent)
{
    setWindowTitle("Mail Settings");
    setMinimumWidth(480);
    auto *layout = new QVBoxLayout(this);

    method = new QButtonGroup(this);
    auto *bySmtp = new QRadioButton("Send through my mail server");
    auto *byProgram = new QRadioButton("Hand the message to my mail program");
    method->addButton(bySmtp, 0);
    method->addButton(byProgram, 1);
    layout->addWidget(bySmtp);
    layout->addWidget(byProgram);
    auto *note = new QLabel("With the mail program the message opens there, ready to send, instead of being "
                            "sent at once. Use it when your provider needs a sign-in only your mail program has.");
    note->setWordWrap(true);
    layout->addWidget(note);

    auto *form = new QFormLayout;
    txtServer = new QLineEdit(account.server);
    txtServer->setPlaceholderText("smtp.example.com");
    port = new QSpinBox;
    // The range comes first: a spin box starts with a maximum of 99, so a port such as 587 set
    // before it would be cut to 99.
    port->setRange(1, 65535);
    port->setValue(account.port);
    cboSecurity = new QComboBox;
    cboSecurity->addItems({"STARTTLS", "TLS", "None (this computer only)"});
    // The index is the enum's value, here and in account(), so the entries above must keep the
    // order of mail::Security.
    cboSecurity->setCurrentIndex(int(account.security));
    txtUser = new QLineEdit(account.userName);
    txtPassword = new QLineEdit;
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setPlaceholderText("kept in the desktop keyring; empty keeps the one stored");
    txtSenderName = new QLineEdit(account.senderName);
    txtSenderAddress = new QLineEdit(account.senderAddress);
    txtCertificate = new QLineEdit(account.certificateFile);
    txtCertificate->setPlaceholderText("only for a server with a private certificate");
    form->addRow("Server:", txtServer);
    form->addRow("Port:", port);
    form->addRow("Security:", cboSecurity);
    form->addRow("User name:", txtUser);
    form->addRow("Password:", txtPassword);
    form->addRow("Your name:", txtSenderName);
    form->addRow("Your address:", txtSenderAddress);
    form->addRow("Certificate file:", txtCertificate);
    layout->addLayout(form);
    // The sender's name and address are left out, so they stay editable when the mail program is
    // chosen.
    m_serverFields = {txtServer, port, cboSecurity, txtUser, txtPassword, txtCertificate};

    lblProblem = new QLabel;
    lblProblem->setStyleSheet("color: #a00000");
    lblProblem->setWordWrap(true);
    layout->addWidget(lblProblem);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &MailSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    method->button(account.method == mail::SendMethod::Smtp ? 0 : 1)->setChecked(true);
    // idClicked comes from clicks only, not from the setChecked above, hence the direct call that
    // sets the fields' first state.
    connect(method, &QButtonGroup::idClicked, this, &MailSettingsDialog::methodChanged);
    methodChanged();
}

void MailSettingsDialog::methodChanged()
{
    for (QWidget *w : std::as_const(m_serverFields))
        w->setEnabled(method->checkedId() == 0);
}

mail::MailAccount MailSettingsDialog::account() const
{
    // Disabled fields are read too, so choosing the mail program does not lose the server
    // settings.
    mail::MailAccount a;
    a.method = method->checkedId() == 1 ? mail::SendMethod::DesktopMailProgram : mail::SendMethod::Smtp;
    a.server = txtServer->text().trimmed();
    a.port = port->value();
    a.security = mail::Security(cboSecurity->currentIndex());
    a.userName = txtUser->text().trimmed();
    a.senderName = txtSenderName->text().trimmed();
    a.senderAddress = txtSenderAddress->text().trimmed();
    a.certificateFile = txtCertificate->text().trimmed();
    return a;
}

// As typed, not trimmed like the other text fields, since spaces can belong to a password.
QString MailSettingsDialog::password() const { return txtPassword->text(); }

void MailSettingsDialog::accept()
{
    const mail::MailAccount a = account();
    QString problem;
    // These tests run for the server method alone; the first that fails gives the message, so the
    // user is told one problem at a time.
    if (a.method == mail::SendMethod::Smtp) {
        if (a.server.isEmpty())
            problem = "Enter the name of your mail server.";
        else if (!mail::isValidAddress(a.senderAddress))
            problem = "Enter your own e-mail address as the sender.";
        else if (mail::holdsLineBreak(a.senderName))
            problem = "Your name cannot hold a line break.";
        else if (a.security == mail::Security::None && !mail::isLoopbackHost(a.server))
            problem = "Mail goes unencrypted only to a server on this computer; choose STARTTLS or TLS.";
    }
    // Also clears the message of an earlier attempt; with a problem the dialog stays open and
    // keeps what was typed.
    lblProblem->setText(problem);
    if (problem.isEmpty())
        QDialog::accept();
}
