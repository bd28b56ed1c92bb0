// "Mail Settings": the account mail is sent through, or the choice to hand
// each message to the desktop's mail program. The password typed here goes to
// the keyring only.
#pragma once

#include "MailAccount.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class MailSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit MailSettingsDialog(const mail::MailAccount &account, QWidget *parent = nullptr);

    mail::MailAccount account() const;
    QString password() const; // empty: keep what the keyring holds

    QButtonGroup *method; // 0 send through the server, 1 hand to the mail program
    QLineEdit *txtServer;
    QSpinBox *port;
    QComboBox *cboSecurity; // in the order of mail::Security
    QLineEdit *txtUser;
    QLineEdit *txtPassword;
    QLineEdit *txtSenderName;
    QLineEdit *txtSenderAddress;
    QLineEdit *txtCertificate;
    QLabel *lblProblem;

    void accept() override; // only a complete account is taken

private:
    void methodChanged();
    QList<QWidget *> m_serverFields;
};
