// --copy-invoice N --as M [--credit-note]: a new invoice made from a stored
// one in the books, without a window.
#pragma once

#include <QString>

#include <optional>

namespace commandline {

// Copies invoice `from` of the books in `dataFolder` into invoice `as` (its
// credit note when `creditNote`), dated today. The line saying what was made,
// or the reason nothing was.
struct CopyAnswer {
    bool made = false;
    QString message;
};
CopyAnswer copyStoredInvoice(const QString &dataFolder, const QString &from, const QString &as, bool creditNote);

} // namespace commandline
