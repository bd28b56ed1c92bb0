#pragma once

#include "RecordAccessObject.h"

#include <QString>

#include <memory>

// The five record-access objects of the main window, one per record file of
// the data folder. Each opens its file at its first operation.
struct RecordFiles {
    // `createFolder` makes a missing data folder; a command-line run leaves it missing.
    explicit RecordFiles(const QString &dataFolder, bool createFolder = true);

    std::shared_ptr<RecordAccessObject> Products, Company, InvHdr, InvLin, InvNum;

    // One line per file that cannot be used, with the reason; empty when all open.
    // Without `withProducts` Product.dat is left unopened (a run that never reads it).
    QStringList unusableFiles(bool withProducts = true) const;
};
