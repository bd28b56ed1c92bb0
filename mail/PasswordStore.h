// Where the mail password is kept between mailings: the desktop keyring, and
// nowhere else. Without a keyring the program asks for it each time.
#pragma once

#include <QString>

#include <optional>

namespace mail {

class PasswordStore {
public:
    virtual ~PasswordStore() = default;
    // The password kept for the account, or nothing when none is kept or there is no keyring.
    virtual std::optional<QString> read(const QString &account) = 0;
    // Keeps the password; false when there is no keyring to keep it in.
    virtual bool write(const QString &account, const QString &password) = 0;
    virtual void remove(const QString &account) = 0;
};

// The desktop keyring (Secret Service or KWallet) through QtKeychain. Never
// falls back to a file.
class KeyringPasswordStore : public PasswordStore {
public:
    // `service` names the program's part the entries belong to.
    explicit KeyringPasswordStore(QString service = QStringLiteral("invoices-mail")) : m_service(std::move(service)) {}
    std::optional<QString> read(const QString &account) override;
    bool write(const QString &account, const QString &password) override;
    void remove(const QString &account) override;

private:
    QString m_service;
};

// The keyring entry of an account: its user name at its server.
QString keyringAccount(const QString &userName, const QString &server);

} // namespace mail
