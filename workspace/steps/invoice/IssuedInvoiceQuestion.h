// The question before an issued invoice is changed: its header edited,
// deleted or renumbered, or its lines changed.
#pragma once

#include "IssuedInvoices.h"

class Dialogs;

// True when invoice `number` may be changed: the register holds no issue of
// it, or the user answered Yes to the question (No is the default, and Esc
// answers it).
bool issuedInvoiceMayChange(books::IssuedInvoices &issued, Dialogs &dialogs, const QString &number);
