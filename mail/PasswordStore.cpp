/*
 * Keeps passwords in the desktop keyring, turning QtKeychain's event-driven jobs into plain
 * blocking calls: each method sets up a job and finishes() runs it.
 */
#include "PasswordStore.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace mail {

namespace {

// Runs a keyring job to its end; the keyring answers through events.
bool finishes(QKeychain::Job &job)
{
    // The jobs live on the callers' stacks, and read() still needs its job after the end.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError;
}

} // namespace

QString keyringAccount(const QString &userName, const QString &server)
{
    return userName + '@' + server.trimmed().toLower();
}

std::optional<QString> KeyringPasswordStore::read(const QString &account)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(account);
    // An empty password counts as none kept, just like a failed job.
    if (!finishes(job) || job.textData().isEmpty())
        return std::nullopt;
    return job.textData();
}

bool KeyringPasswordStore::write(const QString &account, const QString &password)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(account);
    job.setTextData(password);
    return finishes(job);
}

void KeyringPasswordStore::remove(const QString &account)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(account);
    finishes(job);
}

} // namespace mail
