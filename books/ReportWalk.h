// The date-range report's walk over the stored headers in date order: one
// function for the main window's report and the command line's.
#pragma once

#include "RecordAccessObject.h"
#include "ReportLayout.h"

#include <optional>

namespace books {

// Why a report cannot be made as asked, with the message's title, and whether
// a report (listing nothing) still follows.
struct ReportProblem {
    QString text, title;
    bool endOfFile = false;
    bool reportFollows = false;
};

// Lists the headers of `header` dated from `start` to the day before `stop`
// (both typed M-D-YYYY, surrounding blanks allowed) into `data.invoices`, each
// with its total from `lines`, and sets the data's two dates as typed. Moves
// `header` over key 4 (invoice date): it ends on the header after the last
// listed, and so does whatever shows it. A problem when the dates are no dates
// or nothing is dated on or after the start. When `data.sellerTax` says the
// company charges VAT, each total is the total with tax. A credit note
// (DocumentType 381) is listed with its amounts negative, so the grand total
// is net of it.
std::optional<ReportProblem> walkReport(RecordAccessObject &header, RecordAccessObject &lines, const QString &start,
                                        const QString &stop, documents::ReportData &data);

} // namespace books
