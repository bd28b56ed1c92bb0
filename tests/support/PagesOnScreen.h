// The window's pages brought on screen by name, as the page tests reach them.
#pragma once

#include "CompanyPage.h"
#include "CustomerStep.h"
#include "CustomersPage.h"
#include "HeaderPage.h"
#include "InvoiceTaxPage.h"
#include "LineItemsPage.h"
#include "MainWindowSteps.h"
#include "ProductsPage.h"
#include "TaxPaymentPage.h"
#include "TitlesPage.h"

#include <QTabWidget>

// Shows page `name` of `w` ("company", "titles", "tax", "header", "lines",
// "products", "invoice tax", "customers") in edit mode where it has one; the page's own widget.
inline QWidget *showPageForEditing(frmInvoices &w, const QString &name)
{
    if (name == "company" || name == "titles" || name == "tax") {
        w.tab1()->setCurrentIndex(0);
        w.company().pages()->setCurrentIndex(name == "company" ? 0 : name == "titles" ? 1 : 2);
        w.company().subEnableForEditing2();
        if (name == "tax")
            return w.company().taxPage();
        return name == "company" ? static_cast<QWidget *>(w.company().companyPage()) : w.company().titlesPage();
    }
    w.tab1()->setCurrentIndex(1);
    if (name == "invoice tax") { // the header's tax and payment page, edited with the header
        w.invoice().pages()->setCurrentIndex(InvoiceStep::TaxPageIndex);
        w.invoice().header().subEnableForEditing();
        return w.invoice().header().taxPage();
    }
    if (name == "customers") { // the last of step 2's tabs
        w.invoice().pages()->setCurrentIndex(w.invoice().pages()->count() - 1);
        w.customers().subEnableForEditing();
        return w.customers().page();
    }
    const int index = name == "header" ? 0 : name == "lines" ? 1 : 2;
    w.invoice().pages()->setCurrentIndex(index);
    if (name == "header") {
        w.invoice().header().subEnableForEditing();
        return w.invoice().header().page();
    }
    return name == "lines" ? static_cast<QWidget *>(w.invoice().lines().page()) : w.invoice().products().page();
}
