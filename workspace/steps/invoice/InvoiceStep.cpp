// Step 2: the header, line items and products pages, and what the document
// step reads of them.
#include "InvoiceStep.h"

#include "ButtonPictures.h"
#include "Dialogs.h"
#include "HeaderPage.h"
#include "InvoiceTaxPage.h"
#include "LineItemsPage.h"
#include "PageLook.h"
#include "ProductsPage.h"
#include "StoredInvoice.h"
#include "workspace/platform/Twips.h"

#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>

InvoiceStep::InvoiceStep(std::shared_ptr<RecordAccessObject> InvHdr, std::shared_ptr<RecordAccessObject> InvLin,
                         std::shared_ptr<RecordAccessObject> Products, std::shared_ptr<RecordAccessObject> Customers,
                         std::shared_ptr<RecordAccessObject> InvNum, Dialogs &dialogs, seekpane::Seekpane &search,
                         QWidget *parent)
    : QObject(parent),
      m_InvHdr(InvHdr),
      m_InvLin(InvLin),
      m_dialogs(dialogs),
      m_storedHeaders(*InvHdr),
      m_correctedInvoice(InvHdr->layout(), InvHdr->path()),
      m_InvNum(std::move(InvNum)),
      m_issued(*m_InvNum),
      tabData(new QTabWidget(parent)),
      m_header(InvHdr, *InvLin, m_storedHeaders, m_lines, std::move(Customers), m_issued, dialogs, search, this),
      m_lines(InvLin, Products, *InvHdr, m_storedHeaders, m_issued, dialogs, search, blnRowChanged, this),
      m_products(Products, dialogs, blnRowChanged, this)
{
    tabData->addTab(scrollable(m_header.page()), "Invoice H&eader");
    tabData->addTab(scrollable(m_lines.page()), "Invoice &Line Items");
    tabData->addTab(scrollable(m_products.page()), "&Products");
    tabData->addTab(scrollable(m_header.taxPage()), "Ta&x and Payment");
    for (const QList<QWidget *> &order : {m_header.page()->readingOrder, m_lines.page()->readingOrder,
                                          m_products.page()->readingOrder, m_header.taxPage()->readingOrder})
        chainTabOrder(order);
    m_lblStep2 = new QLabel("Enter your data for your invoice or select a saved Client");
    QFont bold = m_lblStep2->font();
    bold.setBold(true);
    m_lblStep2->setFont(bold);
    m_lblStep2->setContentsMargins(0, 0, Twips::toPixels(200), 0);
    tabData->setCornerWidget(m_lblStep2, Qt::TopRightCorner);
    connect(tabData, &QTabWidget::currentChanged, this, &InvoiceStep::tabData_Click);
    for (int page = 0; page < tabData->count(); ++page)
        if (page != TaxPageIndex) // the header's own buttons, which already tell their keys
            showShortcutsInToolTips(pageButtons(page));
    connect(&m_header, &InvoiceHeader::told, this, &InvoiceStep::told);
    // A box a refused save names is brought on screen, whichever page holds it.
    connect(&m_header, &InvoiceHeader::refusedBox, this, [this](QWidget *box) {
        tabData->setCurrentIndex(m_header.taxPage()->isAncestorOf(box) ? TaxPageIndex : 0);
        box->setFocus();
    });
    connect(&m_lines, &InvoiceLines::told, this, &InvoiceStep::told);
    connect(&m_products, &ProductList::told, this, &InvoiceStep::told);
}

PageButtons InvoiceStep::pageButtons(int page)
{
    switch (page) {
    case 0:
    case TaxPageIndex: { // the header's record buttons act on its tax page too
        PageButtons buttons = recordPageButtons(m_header.cmdBtr());
        for (const auto &[command, kind] : {std::pair{PageCommand::CopyInvoice, books::CopyKind::Invoice},
                                            std::pair{PageCommand::CreditNote, books::CopyKind::CreditNote}})
            buttons.calls[command] = {[this] { return m_header.canMakeFromShown(); },
                                      [this, kind = kind] { m_header.makeFromShown(kind); }};
        return buttons;
    }
    case 1: // the line grid's Delete Row does not ask
        return PageButtons{{{PageCommand::Delete, m_lines.page()->cmdBtrLine.value(4)}}, false};
    case 2: {
        const auto &buttons = m_products.page()->cmdProducts;
        return PageButtons{{{PageCommand::Search, buttons.value(0)},
                            {PageCommand::Edit, buttons.value(2)},
                            {PageCommand::Delete, buttons.value(4)}},
                           false};
    }
    default:
        return {};
    }
}

PageButtons InvoiceStep::buttonsOnShow() { return pageButtons(tabData->currentIndex()); }

void InvoiceStep::Form_Load()
{
    m_InvHdr->GetFirst();   // status not checked: an empty file leaves the boxes blank
    m_lines.subReadLines(); // the invoice's total
    // The grid then holds this header's lines as the line page shows them, so
    // that an invoice generated at once prints what the page would show.
    m_lines.linesFollowTheHeader();
    m_header.subDisableForEditing();
    m_header.enableEveryButton(); // at start every record button, Edit included, can be pressed
}

void InvoiceStep::stepShown()
{
    // Lines written into the grid by the report belong to other invoices:
    // the page never shows them beside this invoice's Row cells.
    if (tabData->currentIndex() == 1)
        m_lines.subLoadInvoiceLineItems();
}

void InvoiceStep::tabData_Click(int page)
{
    if (page == 2) {
        m_products.grid()->setColumnHidden(0, true);
        m_products.subLoadProducts();
        return;
    }
    if (page != 1)
        return;
    m_lines.subLoadInvoiceLineItems();
    FlexGrid *grdLines = m_lines.grid();
    if (!m_lines.linesLoadedFor().number.isEmpty()) {
        grdLines->setColumnButton(LineItemsPage::SearchColumn, "...");
        grdLines->setCursorRow(0);
        grdLines->setCursorColumn(LineItemsPage::SearchColumn);
        grdLines->setCellImage(ButtonPictures::search().pixmap(16, 16));
        grdLines->setCellImageAlign(Qt::AlignRight | Qt::AlignVCenter);
    } else {
        m_dialogs.message("You must have an invoice number before entering lines",
                          "Save your header data with an Invoice Number", Dialogs::Buttons::Ok,
                          Dialogs::Icon::Critical);
        for (int c = LineItemsPage::KeyColumn; c <= LineItemsPage::AmountColumn; ++c)
            grdLines->setCellValue(1, c, QString());
    }
}

bool InvoiceStep::finishEditing()
{
    // Every page change asks first, so only the grid on show can hold an edit.
    switch (tabData->currentIndex()) {
    case 1:
        return m_lines.finishEditing();
    case 2:
        return m_products.finishEditing();
    default:
        return true; // the header's boxes are kept until their own Save or Cancel
    }
}

void InvoiceStep::putInvoiceOnScreen(documents::InvoiceData &data)
{
    m_lines.linesFollowTheHeader(); // never another invoice's lines under this header
    const HeaderPage &h = *m_header.page();
    data.txtInvoiceNumber = h.txtInvoiceNumber->text();
    data.txtInvDate = h.txtInvDate->text();
    data.txtPO = h.txtPO->text();
    data.txtReqBy = h.txtReqBy->text();
    data.txtSalesPerson = h.txtSalesPerson->text();
    data.txtTerms = h.txtTerms->text();
    data.txtCustNumber = h.txtCustNumber->text();
    // The nine boxes of an address group, in the order HeaderPage makes them.
    const auto party = [](const QVector<BoundTextBox *> &boxes) {
        const auto box = [&boxes](int i) { return boxes[i]->text(); };
        return documents::InvoiceParty{box(0), {box(1), box(7)}, {box(2), box(3), box(4), box(5), box(6), box(8)}};
    };
    data.shipTo = party(h.txtShip);
    data.buyer = party(h.TxtCust);
    data.invoiceTax = m_header.taxOnScreen();
    if (data.invoiceTax.documentType == "381")
        data.invoiceTax.precedingInvoiceDate = correctedInvoiceDate(data.invoiceTax.precedingInvoice);
    const FlexGrid &grdLines = *m_lines.grid();
    // The tax cells where the grid shows them: hidden, they say nothing.
    const auto shown = [&grdLines](int r, int column) {
        return grdLines.ColumnHidden(column) ? QString() : grdLines.CellValue(r, column);
    };
    data.grdLines.clear();
    for (int r = 1; r < grdLines.RowTotal(); ++r)
        data.grdLines.append(
            {grdLines.CellValue(r, LineItemsPage::KeyColumn), grdLines.CellValue(r, LineItemsPage::DescriptionColumn),
             grdLines.CellValue(r, LineItemsPage::UnitColumn), grdLines.CellValue(r, LineItemsPage::QtyColumn),
             grdLines.CellValue(r, LineItemsPage::AmountColumn), shown(r, LineItemsPage::VatColumn),
             shown(r, LineItemsPage::UnitCodeColumn)});
}

QString InvoiceStep::correctedInvoiceDate(const QString &invoiceNumber)
{
    if (invoiceNumber.trimmed().isEmpty() || books::findInvoice(m_correctedInvoice, invoiceNumber.trimmed()))
        return {};
    return m_correctedInvoice.FieldValue("InvDate");
}

void InvoiceStep::followSellerTax(const documents::SellerTaxData &seller)
{
    const tax::VatScheme scheme = tax::vatSchemeFromCode(seller.vatScheme);
    m_lines.showTaxColumns(scheme);
    m_products.showTaxColumns(scheme);
}

bool InvoiceStep::saveHeaderBeingEdited()
{
    m_header.cmdBtr_Click(RecordOperation::Update);
    return !m_header.inEditMode(); // a refused save was told why; the edit stays
}

std::optional<books::ReportProblem> InvoiceStep::listInvoicesDated(const QString &start, const QString &stop,
                                                                   documents::ReportData &data)
{
    const auto problem = books::walkReport(*m_InvHdr, *m_InvLin, start, stop, data);
    if (!data.invoices.isEmpty())
        m_lines.dblInvoiceTotal = data.invoices.constLast().total; // the total last read
    // The walk leaves the header after the last listed on the header page; the grid follows it.
    m_lines.linesFollowTheHeader();
    return problem;
}
