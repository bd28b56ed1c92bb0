// Window tests whose rows run on a data folder and on the books of the
// private PostgreSQL server.
#pragma once

#include "LocalPgServer.h"

#include <QTest>

class BothStorages {
protected:
    // The `onServer` column: a row for the folder, a row for the server.
    static void storages()
    {
        QTest::addColumn<bool>("onServer");
        QTest::newRow("folder") << false;
        QTest::newRow("server") << true;
    }
    // For a row of `storages` on the server, its books, started at the first
    // test that asks and emptied for each, go into `books`; why they cannot,
    // or empty.
    QString keepTheBooksAsAsked(QString &books)
    {
        QFETCH(bool, onServer);
        if (!onServer)
            return {};
        QString error;
        if (!m_serverStarted && !m_server.start(&error))
            return error;
        m_serverStarted = true;
        if (!m_server.dropSchemas(&error))
            return error;
        books = m_server.uri();
        return {};
    }

private:
    LocalPgServer m_server;
    bool m_serverStarted = false;
};
