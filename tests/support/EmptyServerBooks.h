// Books on the private PostgreSQL server for the window tests whose rows run
// on both storages: the server started at the first row that asks, and its
// record files dropped for each.
#pragma once

#include "LocalPgServer.h"

#include <QString>
#include <QTest>

class EmptyServerBooks {
public:
    // In a row whose column `onServer` is true, `books` becomes the address
    // of books without any record file; else it is left as it is (the data
    // folder). Empty, or the reason the server could not be used.
    QString keepTheBooksAsAsked(QString &books)
    {
        QFETCH(bool, onServer);
        if (!onServer)
            return {};
        QString error;
        if (!m_started && !m_server.start(&error))
            return error;
        m_started = true;
        if (!m_server.dropSchemas(&error))
            return error;
        books = m_server.uri();
        return {};
    }

private:
    LocalPgServer m_server;
    bool m_started = false;
};
