// The record files an invoice or a report is read from, without a window.
#pragma once

#include "RecordAccessObject.h"

#include <QStringList>

namespace books {

// Company.dat, InvHdr.dat and InvLin.dat of a data folder or server database,
// each opened at its first operation, and CompExt.dat when it is there.
// Nothing is created: the folder is not made, and the caller checks the three
// files are there (missingForReading).
struct BookFiles {
    explicit BookFiles(const QString &dataFolder);

    RecordAccessObject Company, InvHdr, InvLin;
    // The companies' further settings; a folder without CompExt.dat has none.
    RecordAccessObject CompExt;
    // A second reader of InvHdr.dat, for another invoice than the one InvHdr
    // is on (the invoice a credit note corrects), so that InvHdr stays put.
    RecordAccessObject OtherInvHdr;

    // Whether CompExt can be read. In a folder only when CompExt.dat is there,
    // since reading makes no file; on a server it is made empty at its first
    // use, as the program makes every file there.
    bool hasCompanySettings() const;

    // One reason per file that cannot be opened, in the order the main
    // window names them; empty when all open. A folder without CompExt.dat
    // is no problem.
    QStringList unusableFiles();

private:
    QString m_dataFolder;
};

} // namespace books
