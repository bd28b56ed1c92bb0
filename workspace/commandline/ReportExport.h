// --report: the date-range report from the record files, as PDF or CSV.
#pragma once

#include "ReadingRun.h"

namespace commandline {

// Makes the report of the invoices dated from `start` to the day before
// `stop` with company `companyNumber` and writes it to `path`: a PDF file, or
// CSV when the name ends in ".csv"; the reason when it cannot.
std::optional<QString> exportReport(const QString &dataFolder, const QString &start, const QString &stop,
                                    const QString &companyNumber, const QString &path,
                                    const Messages &messages = toStandardError);

} // namespace commandline
