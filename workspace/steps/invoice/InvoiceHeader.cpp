#include "InvoiceHeader.h"

#include "Dialogs.h"
#include "HeaderCustomer.h"
#include "HeaderPage.h"
#include "InvoiceLines.h"
#include "InvoiceNumbering.h"
#include "InvoiceTaxChecks.h"
#include "InvoiceTaxPage.h"
#include "IssuedInvoiceQuestion.h"
#include "RecordPageActions.h"
#include "Status.h"
#include "StatusText.h"
#include "StoredInvoice.h"

#include "TaxCodes.h"

#include <QComboBox>
#include <QDate>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>

InvoiceHeader::InvoiceHeader(std::shared_ptr<RecordAccessObject> InvHdr, RecordAccessObject &InvLin,
                             StoredHeaders &storedHeaders, InvoiceLines &lines,
                             std::shared_ptr<RecordAccessObject> customers, books::IssuedInvoices &issued,
                             Dialogs &dialogs, seekpane::Seekpane &search, QObject *parent)
    : QObject(parent),
      m_header(std::move(InvHdr)),
      m_lines(InvLin),
      m_storedHeaders(storedHeaders),
      m_invoiceLines(lines),
      m_issued(issued),
      m_numberReader(m_header->layout(), m_header->path()),
      m_dialogs(dialogs),
      m_search(search),
      headerPage(new HeaderPage(m_header.get())),
      m_taxPage(new InvoiceTaxPage(m_header.get()))
{
    for (auto [index, button] : headerPage->cmdBtr->buttons().asKeyValueRange())
        m_cmdBtr[index] = button;
    connect(headerPage->cmdBtr, &RecordButtons::clicked, this, &InvoiceHeader::cmdBtr_Click);
    connect(headerPage->cmdButtons[1], &QToolButton::clicked, this, [this] { cmdButtons_Click(1); });
    const QList<QPair<BoundTextBox *, BoundTextBox *>> countryCodes{
        {headerPage->TxtCust[8], m_taxPage->txtBuyerCountryCode},
        {headerPage->txtShip[8], m_taxPage->txtShipCountryCode}};
    for (const auto &boxes : countryCodes) {
        BoundTextBox *country = boxes.first; // named, not bound: clang 14 cannot capture a structured binding
        BoundTextBox *code = boxes.second;
        connect(country, &QLineEdit::textEdited, this, [this, country, code] { proposeCountryCode(country, code); });
        connect(code, &QLineEdit::textEdited, this, [this, code] { m_proposedCodes.remove(code); });
    }
    // Another header shown: what was proposed for the last one is no proposal for it.
    connect(m_header.get(), &RecordAccessObject::bufferShown, this, [this] { m_proposedCodes.clear(); });

    const QVector<BoundTextBox *> boxes = everyBox();
    m_customer = new HeaderCustomer(
        std::move(customers), QList<BoundTextBox *>(boxes.begin(), boxes.end()), [this] { return inEditMode(); },
        dialogs, search, this);
    connect(headerPage->cmdChooseCustomer, &QPushButton::clicked, m_customer, &HeaderCustomer::choose);
    connect(headerPage->cmdSaveAsCustomer, &QPushButton::clicked, m_customer, &HeaderCustomer::saveAsCustomer);
    // F4, not Ctrl+U: on X11 a text box takes Ctrl+U to empty its line.
    auto *chooseKey = new QShortcut(QKeySequence(Qt::Key_F4), headerPage);
    chooseKey->setContext(Qt::WidgetWithChildrenShortcut); // on the header page only
    connect(chooseKey, &QShortcut::activated, m_customer, &HeaderCustomer::choose);
    // The chosen customer's country code is the customer's, no proposal from its country.
    connect(m_customer, &HeaderCustomer::filled, this,
            [this] { m_proposedCodes.remove(m_taxPage->txtBuyerCountryCode); });
    connect(m_customer, &HeaderCustomer::told, this, &InvoiceHeader::told);
}

QVector<BoundTextBox *> InvoiceHeader::everyBox() const { return headerPage->allBoxes() + m_taxPage->allBoxes(); }

void InvoiceHeader::proposeCountryCode(BoundTextBox *country, BoundTextBox *code)
{
    const auto proposed = m_proposedCodes.constFind(code);
    const bool typedByUser = !code->text().isEmpty()
        && (proposed == m_proposedCodes.cend() || *proposed != code->text());
    if (typedByUser)
        return; // what the user typed is never overwritten
    const QString guess = tax::countryCodeFromText(country->text()).value_or(QString());
    code->setText(guess);
    if (guess.isEmpty())
        m_proposedCodes.remove(code);
    else
        m_proposedCodes[code] = guess;
}

documents::InvoiceTaxData InvoiceHeader::taxOnScreen() const
{
    const InvoiceTaxPage &t = *m_taxPage;
    return {t.txtDueDate->text(),         t.txtDocumentType->text(),     t.txtBuyerReference->text(),
            t.txtBuyerVatId->text(),      t.txtBuyerEmail->text(),       t.txtBuyerCountryCode->text(),
            t.txtShipCountryCode->text(), t.txtPrecedingInvoice->text(), t.txtDeliveryDate->text(),
            t.txtPeriodEnd->text()};
}

bool InvoiceHeader::taxBoxesHoldGoodValues()
{
    // The callback turns a field name into the name its box carries on screen, falling back to the
    // field name when no box matches.
    const auto problem = invoiceTaxProblem(taxOnScreen(), [this](const QString &field) {
        for (BoundTextBox *box : m_taxPage->allBoxes())
            if (box->fieldName() == field)
                return box->accessibleName();
        return field;
    });
    if (!problem)
        return true;
    m_dialogs.message(problem->message + "  Nothing was saved; please correct it and save again.", "Error");
    for (BoundTextBox *box : m_taxPage->allBoxes())
        if (box->fieldName() == problem->field)
            emit refusedBox(box);
    return false;
}

void InvoiceHeader::enableEveryButton()
{
    for (QAbstractButton *button : std::as_const(m_cmdBtr))
        button->setEnabled(true);
}

// Asking relative to the page ignores a disabled parent further up, which would otherwise read as
// edit mode being closed. One box can answer for the page because the boxes are switched together.
bool InvoiceHeader::inEditMode() const { return headerPage->txtInvoiceNumber->isEnabledTo(headerPage); }

void InvoiceHeader::subEnableForEditing()
{
    for (BoundTextBox *box : headerPage->allBoxes())
        box->setEnabled(true);
    for (QWidget *control : m_taxPage->editables())
        control->setEnabled(true);
    headerPage->txtShip[0]->setFocus();
    for (int index = 0; index <= 20; ++index)
        if (QAbstractButton *button = m_cmdBtr.value(index))
            button->setEnabled(false);
    m_cmdBtr[RecordOperation::Update]->setEnabled(true);
    m_cmdBtr[RecordOperation::Delete]->setEnabled(true);
    m_cmdBtr[RecordOperation::Edit]->setEnabled(false);
}

void InvoiceHeader::subDisableForEditing()
{
    m_changeAllowedFor.clear(); // the edit session is over
    for (BoundTextBox *box : headerPage->allBoxes())
        box->setEnabled(false);
    for (QWidget *control : m_taxPage->editables())
        control->setEnabled(false);
    for (int index = 0; index <= 20; ++index)
        if (QAbstractButton *button = m_cmdBtr.value(index))
            button->setEnabled(true);
    m_cmdBtr[RecordOperation::Edit]->setEnabled(false);
}

void InvoiceHeader::cmdButtons_Click(int index)
{
    if (index != 1)
        return;
    // Disabled boxes take the text as well; it is stored by the next save.
    for (int i = 0; i <= 8; ++i)
        headerPage->TxtCust[i]->setText(headerPage->txtShip[i]->text());
    // setText sends no textEdited, so the proposal has to be asked for here.
    proposeCountryCode(headerPage->TxtCust[8], m_taxPage->txtBuyerCountryCode);
}

void InvoiceHeader::cmdBtr_Click(int index)
{
    RecordAccessObject &header = *m_header;
    const qint32 shownBefore = header.Position();
    switch (index) {
    case RecordOperation::Edit:
        if (!storedInvoiceMayChange())
            return;
        subEnableForEditing();
        return;
    case RecordOperation::Insert:
        header.Clear();
        header.Refresh();
        headerPage->txtInvDate->setText(QDate::currentDate().toString("MM-dd-yyyy"));
        m_taxPage->txtDeliveryDate->setText(headerPage->txtInvDate->text()); // supplied that day unless changed
        subEnableForEditing();
        break;
    case RecordOperation::Update:
        if (!boxesHoldValidText(m_dialogs, everyBox())) {
            const QVector<BoundTextBox *> boxes = everyBox();
            emit refusedBox(
                *std::find_if(boxes.begin(), boxes.end(), [](BoundTextBox *b) { return !b->holdsValidText(); }));
            return; // nothing stored; the user's text stays for correcting
        }
        if (!taxBoxesHoldGoodValues() || !renameKeepsLines() || !renumberingAllowed())
            return;
        subDisableForEditing();
        break;
    case RecordOperation::Delete:
        if (!storedInvoiceMayChange() || !confirmDeletion(m_dialogs))
            return;
        subDisableForEditing();
        break;
    case RecordOperation::GetGreaterOrEqual: // the key the search window chose
        searchWith(m_search, m_dialogs, "Search Window", m_header);
        break;
    default:
        break;
    }
    // A header that could not be deleted stays on show, as it is stored now.
    bool deleted = false;
    if (index == RecordOperation::Delete)
        deleted = deleteHeaderAndLines();
    else
        header.Execute(index);
    m_cmdBtr[RecordOperation::Edit]->setEnabled(index != RecordOperation::Insert && !deleted);
    if (index == RecordOperation::Insert && header.Status() != records::status::Success) {
        const bool recordShown = showAgainAfterFailedNew(m_dialogs, header, shownBefore);
        subDisableForEditing();
        m_cmdBtr[RecordOperation::Edit]->setEnabled(recordShown);
        m_invoiceLines.subLoadInvoiceLineItems();
        return;
    }
    if (deleted) {
        header.Clear();
        header.Refresh();
    }
    // The next number, for the user to keep or change before Save stores it.
    if (index == RecordOperation::Insert)
        if (const auto next = books::proposedInvoiceNumber(m_numberReader))
            headerPage->txtInvoiceNumber->setText(*next);
    const bool done = index == RecordOperation::Delete ? deleted : header.Status() == records::status::Success;
    m_invoiceLines.subLoadInvoiceLineItems();
    reportStatus(m_dialogs, header, index);
    if (index == RecordOperation::Update && done)
        emit told(QStringLiteral("Invoice header saved."));
    if (index == RecordOperation::Delete && done)
        emit told(QStringLiteral("Invoice deleted."));
}

bool InvoiceHeader::renameKeepsLines()
{
    const StoredHeader stored = m_storedHeaders.storedHeader();
    const QString wanted = m_header->FieldValue("InvNumber");
    // With 1001 stored and 1002 in the box, the save goes on only if 1001 has no lines. A header
    // not yet stored, or stored without a number, may take any number.
    if (stored.position == 0 || stored.number.isEmpty() || stored.number == wanted)
        return true;
    if (!m_invoiceLines.invoiceHasLines(stored.number))
        return true;
    // The lines join their header by its number: a new number would leave them behind.
    m_dialogs.message(QStringLiteral("Invoice %1 has line items, so its number cannot be changed to \"%2\".  "
                                     "Nothing was saved; put the number back, or delete its lines first.")
                          .arg(stored.number, wanted),
                      "Error");
    headerPage->txtInvoiceNumber->setFocus();
    return false;
}

bool InvoiceHeader::storedInvoiceMayChange()
{
    const QString stored = m_storedHeaders.storedHeader().number;
    if (inEditMode() && !stored.isEmpty() && stored == m_changeAllowedFor)
        return true;
    if (!issuedInvoiceMayChange(m_issued, m_dialogs, stored))
        return false;
    m_changeAllowedFor = stored;
    return true;
}

bool InvoiceHeader::renumberingAllowed()
{
    const QString stored = m_storedHeaders.storedHeader().number;
    if (stored.isEmpty() || stored == m_header->FieldValue("InvNumber"))
        return true;
    // The issued number leaves the books: asked even when editing was agreed to.
    if (issuedInvoiceMayChange(m_issued, m_dialogs, stored))
        return true;
    headerPage->txtInvoiceNumber->setFocus();
    return false;
}

// A header another user changed, a file in use or a lost server keeps the
// header and its lines; lines that cannot go once the header is gone are
// left without it (deleting that number again clears them), never a header
// without its lines.
bool InvoiceHeader::deleteHeaderAndLines()
{
    RecordAccessObject &header = *m_header;
    // The stored header's lines, whatever number its box shows now.
    const StoredHeader stored = m_storedHeaders.storedHeader();
    if (header.Position() > 0 && stored.position == 0 && m_storedHeaders.status() != records::status::InvalidPosition) {
        // Without the stored number its lines cannot be named: nothing goes.
        reportStatus(m_dialogs, m_storedHeaders.reader(), RecordOperation::Delete);
        return false;
    }
    if (stored.number.isEmpty()) { // a header without a number owns no lines
        header.Delete();
        return header.Status() == records::status::Success;
    }
    RecordAccessObject &lines = m_lines;
    lines.Clear();
    lines.SetFieldValue("InvNo", stored.number); // the lines' key begins with their header's number
    int linesStatus = records::status::Success;
    header.DeleteWithDependents(lines, 1, linesStatus);
    if (header.Status() != records::status::Success)
        return false;
    if (linesStatus != records::status::Success)
        m_dialogs.message("Error " + statusText(linesStatus) + " updating lines.  New lines will be added", "Error");
    return true;
}

bool InvoiceHeader::canMakeFromShown()
{
    return !inEditMode() && m_cmdBtr[RecordOperation::Edit]->isEnabled() && m_header->Position() > 0
        && !m_header->FieldValue("InvNumber").isEmpty();
}

void InvoiceHeader::makeFromShown(books::CopyKind kind)
{
    const StoredHeader stored = m_storedHeaders.storedHeader();
    if (stored.position == 0 || stored.number.isEmpty())
        return;
    const bool credit = kind == books::CopyKind::CreditNote;
    const QString title = credit ? QStringLiteral("Credit Note for This Invoice") : QStringLiteral("Copy Invoice");
    // The next number is proposed, read through the header reader of its own as New reads it.
    const QString number = m_dialogs.input(
        credit ? QStringLiteral("Number of the credit note for invoice %1:").arg(stored.number)
               : QStringLiteral("Number of the new invoice copied from invoice %1:").arg(stored.number),
        title, books::proposedInvoiceNumber(m_numberReader).value_or(QString()));
    if (number.trimmed().isEmpty())
        return; // cancelled: nothing made
    const int headerKey = m_header->KeyNumber(), linesKey = m_lines.KeyNumber();
    const books::CopyOutcome made = books::copyInvoice(*m_header, m_lines, stored.number, number, kind,
                                                       QDate::currentDate());
    // The new invoice on show when it was made, else the one copied as it is stored.
    books::findInvoice(*m_header, made.status == records::status::Success ? number.trimmed() : stored.number);
    m_header->SetKeyNumber(headerKey); // the record buttons go on in the order the user chose
    m_lines.SetKeyNumber(linesKey);
    m_header->Refresh();
    m_invoiceLines.subLoadInvoiceLineItems();
    if (made.status != records::status::Success) {
        m_dialogs.message(made.message, "Error");
        return;
    }
    emit told(made.message);
}
