/*
 * Makes an invoice number fit for a file name by replacing characters in turn.
 */
#include "AttachmentName.h"

namespace mail {

QString attachmentFileName(const QString &invoiceNumber)
{
    if (invoiceNumber.isEmpty())
        return QStringLiteral("invoice.pdf");
    QString name = invoiceNumber;
    // Each pair becomes one underscore: "a...b" gives "a_.b".
    name.replace(QLatin1String(".."), QLatin1String("_"));
    for (QChar &c : name)
        if (c == '/' || c == '\\' || c.category() == QChar::Other_Control)
            c = '_';
    if (name.startsWith('.'))
        name[0] = '_';
    return name + QStringLiteral(".pdf");
}

} // namespace mail
