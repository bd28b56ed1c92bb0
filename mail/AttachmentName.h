// The file name a mailed PDF carries, made from an invoice number.
#pragma once

#include <QString>

namespace mail {

// The number plus ".pdf", where the number can never steer the path: "/",
// "\", "..", control characters and a leading "." become "_". An empty number
// gives "invoice.pdf".
QString attachmentFileName(const QString &invoiceNumber);

} // namespace mail
