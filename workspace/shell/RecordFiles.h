#pragma once

#include "RecordAccessObject.h"

#include <QString>

#include <memory>

// The record-access objects of the main window, one per record file of the
// data folder, each handed to the step that uses it. Each opens its file at
// its first operation; a missing file is made empty then, so a folder of older
// programs, without CompExt.dat or Customer.dat, opens as before.
struct RecordFiles {
    // Makes a missing data folder, as the program does at its first start.
    explicit RecordFiles(const QString &dataFolder);

    std::shared_ptr<RecordAccessObject> Products, Company, InvHdr, InvLin, InvNum, CompExt, Customers;

    // One line per file that cannot be used, with the reason; empty when all open.
    QStringList unusableFiles() const;
};
