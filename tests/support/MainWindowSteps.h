// The main window with its three steps, as the window tests reach them.
#pragma once

#include "CompanyStep.h"
#include "DocumentMail.h"
#include "DocumentStep.h"
#include "InvoiceReport.h"
#include "InvoiceStep.h"
#include "ProductLookup.h"
#include "frmInvoices.h"
