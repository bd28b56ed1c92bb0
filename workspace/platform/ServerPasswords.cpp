/*
 * Supplies record files with server passwords from the keyring, through a callback that holds this
 * object's address from install() until the destructor clears it.
 */
#include "ServerPasswords.h"

#include "ServerRecordFile.h"

void ServerPasswords::install()
{
    records::ServerRecordFile::setPasswordSource([this](const std::string &database) { return passwordFor(database); });
}

ServerPasswords::~ServerPasswords() { records::ServerRecordFile::setPasswordSource(nullptr); }

std::optional<std::string> ServerPasswords::passwordFor(const std::string &database)
{
    // The entry belongs to the database, whatever options the address carries.
    const std::string address = database.substr(0, database.find('?'));
    // An address ending in /books?sslmode=require is looked up as ending in /books.
    if (const auto kept = m_keyring.read(QString::fromStdString(address)))
        return kept->toStdString();
    return std::nullopt;
}
