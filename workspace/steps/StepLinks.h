// What one step of the main window asks of another: the invoice and the
// company on screen, never the other step's boxes.
#pragma once

#include "InvoiceLayout.h"
#include "ReportLayout.h"
#include "ReportWalk.h"

#include <QString>

#include <optional>

// A step whose pages may hold an edit the user has not finished, asked
// before anything takes the user out of it: a page or step change or the
// window's close (the shell), a search or a deletion (the step's own
// buttons), another step reading what the pages show.
class EditsOnScreen {
public:
    // Finishes and stores what is being edited on the page on show, exactly
    // as leaving it would (its checks and messages included). False when
    // that was refused (and told why): the page stays on show with the edit,
    // and whatever asked does not go ahead.
    virtual bool finishEditing() = 0;

protected:
    ~EditsOnScreen() = default;
};

// The invoice step as the document step sees it.
class InvoiceOnScreen : public EditsOnScreen {
public:
    // The header and lines on screen, the lines those of the header as stored;
    // the company's part is left as it is.
    virtual void putInvoiceOnScreen(documents::InvoiceData &data) = 0;
    // True while the header's boxes are open for editing.
    virtual bool headerBeingEdited() const = 0;
    // Saves the header being edited; false when the save was refused (and told why).
    virtual bool saveHeaderBeingEdited() = 0;
    // Lists the invoices dated from `start` to the day before `stop` (as typed)
    // into `data`, the header page following the walk; a problem when they
    // cannot be listed as asked.
    virtual std::optional<books::ReportProblem> listInvoicesDated(const QString &start, const QString &stop,
                                                                  documents::ReportData &data) = 0;

protected:
    ~InvoiceOnScreen() = default;
};

// The company step as the document step sees it.
class CompanyOnScreen {
public:
    // The company, its closing lines, titles and logo as shown.
    virtual void putCompanyOnScreen(documents::InvoiceData &data) = 0;
    virtual QString companyNameOnScreen() const = 0;
    // The seller's tax and payment data as its page shows them.
    virtual documents::SellerTaxData sellerTaxOnScreen() const = 0;

protected:
    ~CompanyOnScreen() = default;
};
