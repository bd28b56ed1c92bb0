// The next invoice number: the successor of a number, and the number New
// proposes from the stored headers.
#pragma once

#include "RecordAccessObject.h"

#include <QString>

#include <optional>

namespace books {

// The number after `number`: its last run of digits counted up by one,
// keeping its width ("2027-0041" gives "2027-0042", "RE099" "RE100") and
// growing when it runs over ("RE999" gives "RE1000"); the text around the run
// stays. None for a number without a digit.
std::optional<QString> invoiceNumberSuccessor(const QString &number);

// The number New proposes: the successor of the highest number of the form
// of the latest invoice (by date, key 4; the highest number breaks a tie).
// A form is the text before and after the number's last run of digits, and
// numbers of one form are compared by the value of that run, not as text
// ("RE1000" is higher than "RE999"). None for a file without numbered
// invoices, when the latest number has no digit, when the successor would
// not fit the field, or when the file cannot be read. Moves `headers` (its
// current record and buffer are left on a header it read, or cleared) and
// gives back its key number.
std::optional<QString> proposedInvoiceNumber(RecordAccessObject &headers);

} // namespace books
