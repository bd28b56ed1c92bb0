// The line items of the current invoice.
#include "frmInvoices.h"

#include "Dialogs.h"

namespace {

// A status as messages append it: one blank in the place of its sign.
QString statusText(int status) { return (status < 0 ? "" : " ") + QString::number(status); }

} // namespace

void frmInvoices::subDeleteLines()
{
    RecordAccessObject &lines = *files.InvLin;
    const QString invoice = files.InvHdr->FieldValue("InvNumber");
    lines.SetFieldValue("InvNo", invoice);
    lines.SetFieldValue("ItemLineNum", "0");
    lines.GetGreaterOrEqual();
    while (lines.Status() == 0 && lines.FieldValue("InvNo") == invoice) {
        lines.Delete();
        if (lines.Status() > 0)
            m_dialogs.message("Error " + statusText(lines.Status()) + " updating lines.  New lines will be added",
                              "Error");
        lines.GetNext();
    }
}

void frmInvoices::subLoadInvoiceLineItems()
{
    // The line grid arrives with the line-items page.
}
