/*
 * Asks the register for an issue of the number first, so the user is questioned only when there is
 * one to protect.
 */
#include "IssuedInvoiceQuestion.h"

#include "Dialogs.h"

bool issuedInvoiceMayChange(books::IssuedInvoices &issued, Dialogs &dialogs, const QString &number)
{
    const auto issue = issued.issueOf(number);
    if (!issue)
        return true;
    return dialogs.message(books::changeIssuedInvoiceQuestion(*issue), "Issued Invoice", Dialogs::Buttons::YesNo,
                           Dialogs::Icon::Question, Dialogs::Answer::No, Dialogs::Answer::No)
        == Dialogs::Answer::Yes;
}
