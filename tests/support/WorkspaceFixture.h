// What the main-window tests share: a temporary data folder, dialogs that
// record what they show, and the main window over both.
#pragma once

#include "MainWindowSteps.h"
#include "RecordStore.h"
#include "RecordingDialogs.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

class WorkspaceFixture {
protected:
    // Called from each test's init(): a fresh folder and fresh dialogs.
    void startAfresh()
    {
        m_window.reset();
        m_dir = std::make_unique<QTemporaryDir>();
        m_dialogs = RecordingDialogs();
        m_books.clear();
    }

    // Where the records are kept: the temporary folder, or the server
    // database a test put into m_books.
    QString books() const { return m_books.isEmpty() ? m_dir->path() : m_books; }

    // A record-access object of its own over one of the books' files.
    std::shared_ptr<RecordAccessObject> object(const char *file)
    {
        return std::make_shared<RecordAccessObject>(
            *records::layoutForFile(file),
            QString::fromStdString(records::recordFileLocation(books().toStdString(), file)));
    }

    // One line of `invoice` stored directly in the folder's InvLin.dat.
    void addLine(const QString &invoice, int number, const QString &key, const QString &qty, const QString &price)
    {
        auto lines = object("InvLin.dat");
        lines->Clear();
        lines->SetFieldValue("InvNo", invoice);
        lines->SetFieldValue("ItemLineNum", QString::number(number));
        lines->SetFieldValue("ItemKey", key);
        lines->SetFieldValue("ItemQty", qty);
        lines->SetFieldValue("ItemPrice", price);
        lines->Insert();
        QCOMPARE(lines->Status(), 0);
    }
    // The first record of `file` (in key 0's order) replaced by `bytes`, as
    // an older program may have written it: bytes the fields do not check.
    void rewriteFirstRecord(const char *file, const std::string &bytes)
    {
        auto store = records::makeRecordStore(*records::layoutForFile(file),
                                              records::recordFileLocation(books().toStdString(), file));
        QCOMPARE(store->open(), 0);
        std::string read;
        QCOMPARE(store->getFirst(0, read), 0);
        std::string written = bytes;
        QCOMPARE(store->update(written), 0);
    }
    // A company profile stored directly in the folder's Company.dat.
    void addCompany(int number, const QString &name)
    {
        auto company = object("Company.dat");
        company->Clear();
        company->SetFieldValue("CompanyNumber", QString::number(number));
        company->SetFieldValue("CompanyName", name);
        company->Insert();
        QCOMPARE(company->Status(), 0);
    }

    // A fresh folder with one company and the header of invoice 1001: every page has a record to show.
    void startWithCompanyAndInvoice()
    {
        startAfresh();
        addCompany(1, "Harbor Supply");
        auto headers = object("InvHdr.dat");
        headers->SetFieldValue("InvNumber", "1001");
        headers->Insert();
    }

    // The main window over the folder, made, shown and activated at first use.
    frmInvoices &window()
    {
        if (!m_window) {
            m_window = std::make_unique<frmInvoices>(
                WorkspaceSettings{books(), m_dir->filePath("none.reg"), m_dir->filePath("none.html")}, m_dialogs);
            m_window->resize(1200, 900);
            m_window->show();
            m_window->activateWindow();
            if (!QTest::qWaitForWindowActive(m_window.get()))
                qFatal("the main window did not become active");
        }
        return *m_window;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_books; // a server database, or empty for the folder
    RecordingDialogs m_dialogs;
    std::unique_ptr<frmInvoices> m_window;
};
