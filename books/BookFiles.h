// The three record files an invoice or a report is read from, without a window.
#pragma once

#include "RecordAccessObject.h"

#include <QStringList>

namespace books {

// Company.dat, InvHdr.dat and InvLin.dat of a data folder or server database,
// each opened at its first operation. Nothing is created: the folder is not
// made, and the caller checks the files are there (missingForReading).
struct BookFiles {
    explicit BookFiles(const QString &dataFolder);

    RecordAccessObject Company, InvHdr, InvLin;

    // One reason per file that cannot be opened, in the order the main
    // window names them; empty when all three open.
    QStringList unusableFiles();
};

} // namespace books
