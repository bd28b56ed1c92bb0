// The record server's password, when ~/.pgpass holds none: the desktop
// keyring's entry of service "invoices-records" whose key is the database's
// address (postgresql://user@host:port/dbname). Never the command line, a
// setting or a log.
#pragma once

#include "PasswordStore.h"

#include <optional>
#include <string>

class ServerPasswords {
public:
    static constexpr const char *KeyringService = "invoices-records";

    explicit ServerPasswords(mail::PasswordStore &keyring) : m_keyring(keyring) {}
    ~ServerPasswords();
    ServerPasswords(const ServerPasswords &) = delete;
    ServerPasswords &operator=(const ServerPasswords &) = delete;
    // Record files on a server ask this object while it lives.
    void install();

    std::optional<std::string> passwordFor(const std::string &database);

private:
    mail::PasswordStore &m_keyring;
};
