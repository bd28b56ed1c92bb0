// Step 1: the company, its invoice titles and tax data, record buttons, modes and the logo.
#include "CompanyStep.h"

#include "CompanyPage.h"
#include "CompanySettings.h"
#include "Dialogs.h"
#include "FieldCodec.h"
#include "LogoPicture.h"
#include "PageLook.h"
#include "RecordPageActions.h"
#include "SellerTaxCheck.h"
#include "Status.h"
#include "StoredTaxValues.h"
#include "TaxCodeProposals.h"
#include "TaxPaymentPage.h"
#include "TitlesPage.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>

// Builds the three company pages over one shared record buffer and runs the record operations on
// it. A button press goes through cmdBtr2_Click, which prepares or checks the boxes, switches
// between view and edit mode, executes the operation and then lets the further settings follow the
// company. A buffer shown for another company starts zero-interval timers, so logo and tax data
// are brought up to date once the event loop is reached; the direct calls stop the pending timer
// and do the work at once. Printing takes its data from the boxes on screen, so unsaved typing
// counts too.
CompanyStep::CompanyStep(std::shared_ptr<RecordAccessObject> company, std::shared_ptr<RecordAccessObject> compExt,
                         Dialogs &dialogs, seekpane::Seekpane &search, QWidget *parent)
    : QObject(parent), m_company(std::move(company)), m_dialogs(dialogs), m_search(search)
{
    tabCompany = new QTabWidget(parent);
    m_companyPage = new CompanyPage(m_company.get());
    m_titlesPage = new TitlesPage(m_company.get());
    // The page gets the plain pointer here, before compExt is moved into the settings object
    // further down; after that move the parameter is empty.
    m_taxPage = new TaxPaymentPage(m_company.get(), compExt.get());
    tabCompany->addTab(scrollable(m_companyPage), "Your &Company Details");
    tabCompany->addTab(scrollable(m_titlesPage), "Invoice &Titles");
    tabCompany->addTab(scrollable(m_taxPage), "Tax and &Payment");
    chainTabOrder(m_companyPage->readingOrder);
    chainTabOrder(m_titlesPage->readingOrder);
    chainTabOrder(m_taxPage->readingOrder);

    // Bytes older programs left in these fields show as nothing, and stay
    // as they are until the user types into the box.
    m_taxPage->cboVatScheme->showStoredAs([](const QString &stored) { return tax::givenText("VatScheme", stored); });
    for (BoundTextBox *box : std::as_const(m_taxPage->txtTax))
        box->showStoredAs([field = box->fieldName(), company = m_company.get()](const QString &stored) {
            // The scheme is read from the buffer at each showing, not captured once, because a
            // stored rate of zero shows as a rate only under a scheme that charges VAT.
            return shownTaxText(field, stored, company->FieldValue("VatScheme"));
        });
    m_codeProposals = new TaxCodeProposals(m_companyPage->txtComp[7], m_taxPage->txtTax[TaxPaymentPage::CountryCode],
                                           m_taxPage->txtTax[TaxPaymentPage::CurrencyCode], m_taxPage->lblProposals,
                                           this);
    // Connected without a timer, unlike logo and tax data: what the user did to the code boxes of
    // one company must be forgotten before the next one proposes its codes.
    connect(m_company.get(), &RecordAccessObject::bufferShown, m_codeProposals, &TaxCodeProposals::companyShown);
    m_settings = new CompanySettings(std::move(compExt), *m_company, *m_taxPage, m_companyPage->txtComp[7], m_dialogs,
                                     this);
    connect(m_taxPage->cmdSave, &QPushButton::clicked, this, [this] { cmdBtr2_Click(RecordOperation::Update); });

    // The map is keyed by operation number, so the index a button reports is also the operation
    // that cmdBtr2_Click executes.
    for (auto [index, button] : m_companyPage->cmdBtr2->buttons().asKeyValueRange())
        m_cmdBtr2[index] = button;
    m_cmdBtr2[TitlesSave] = m_titlesPage->cmdSave;
    connect(m_companyPage->cmdBtr2, &RecordButtons::clicked, this, &CompanyStep::cmdBtr2_Click);
    connect(m_titlesPage->cmdSave, &QPushButton::clicked, this, [this] { cmdBtr2_Click(TitlesSave); });
    connect(m_titlesPage->cmdSettings[4], &QPushButton::clicked, this, &CompanyStep::subSetTitleToDefault);
    // Has to follow the filling of m_cmdBtr2, from which companyPageButtons takes its buttons.
    showShortcutsInToolTips(companyPageButtons());
    connect(m_companyPage->cmdGetImage, &QPushButton::clicked, this, &CompanyStep::cmdGetImage_Click);
    // The letterhead on screen is always the company shown, however it became current.
    // The search window reads many companies while it builds a page: the logo is
    // loaded once, for the company the page shows when that is done.
    m_logoFollows = new QTimer(this);
    m_logoFollows->setSingleShot(true);
    m_logoFollows->setInterval(0);
    connect(m_logoFollows, &QTimer::timeout, this, &CompanyStep::logoFollowsTheCompany);
    // Starting a running timer restarts it, so twenty companies read in one go while the search
    // window fills lead to one timeout and one picture loaded.
    connect(m_company.get(), &RecordAccessObject::bufferShown, m_logoFollows, qOverload<>(&QTimer::start));
    m_taxFollows = new QTimer(this);
    m_taxFollows->setSingleShot(true);
    m_taxFollows->setInterval(0);
    connect(m_taxFollows, &QTimer::timeout, this, &CompanyStep::tellSellerTax);
    connect(m_company.get(), &RecordAccessObject::bufferShown, m_taxFollows, qOverload<>(&QTimer::start));
}

void CompanyStep::Form_Load()
{
    m_company->GetFirst(); // status not checked: an empty file leaves the boxes blank
    // Called directly so that the first company is complete when this method returns; the timers
    // GetFirst may have started are stopped by the calls here.
    logoFollowsTheCompany();
    m_settings->followTheCompany();
    subDisableForEditing2();
    // Comes after subDisableForEditing2, which turns Edit off; the other way round Edit would
    // start disabled.
    for (QAbstractButton *button : std::as_const(m_cmdBtr2))
        button->setEnabled(true); // at start every record button, Edit included, can be pressed
    m_taxPage->cmdSave->setEnabled(true);
    tellSellerTax();
}

// The boxes that change mode together and are checked before a save. The image-file box is left
// out, which is why the mode methods treat it apart. The order counts: the first box with invalid
// text in this list gets the focus.
QVector<BoundTextBox *> CompanyStep::companyBoxes() const
{
    QVector<BoundTextBox *> boxes = m_companyPage->txtComp;
    boxes += m_titlesPage->txtTitles;
    boxes += m_taxPage->txtTax;
    boxes << m_taxPage->txtLegalName << m_taxPage->txtExemptionText;
    return boxes;
}

// Edit mode: boxes open, and of the record buttons just the saves and Delete can be pressed, so
// the positioning buttons cannot lead away from a half-typed company.
void CompanyStep::subEnableForEditing2()
{
    for (BoundTextBox *box : companyBoxes())
        box->setEnabled(true);
    for (QWidget *choice : settingsChoices())
        choice->setEnabled(true);
    m_companyPage->txtImage->setEnabled(true);
    // value() gives null for a number without a button, where operator[] would add an empty entry
    // to the map. The range begins at 0, so it takes in TitlesSave, which is therefore enabled
    // again below.
    for (int index = 0; index <= 20; ++index)
        if (QAbstractButton *button = m_cmdBtr2.value(index))
            button->setEnabled(false);
    m_cmdBtr2[RecordOperation::Update]->setEnabled(true);
    m_cmdBtr2[TitlesSave]->setEnabled(true);
    m_cmdBtr2[RecordOperation::Delete]->setEnabled(true);
    m_cmdBtr2[RecordOperation::Edit]->setEnabled(false);
    m_taxPage->cmdSave->setEnabled(true); // the tax page's Save goes with the titles page's
}

// View mode: boxes closed, record buttons open. Edit is left off here, and the callers turn it on
// when a record is there to be edited.
void CompanyStep::subDisableForEditing2()
{
    for (BoundTextBox *box : companyBoxes())
        box->setEnabled(false); // the image-file box stays enabled
    for (QWidget *choice : settingsChoices())
        choice->setEnabled(false);
    for (int index = 0; index <= 20; ++index)
        if (QAbstractButton *button = m_cmdBtr2.value(index))
            button->setEnabled(true);
    m_cmdBtr2[RecordOperation::Edit]->setEnabled(false);
    m_taxPage->cmdSave->setEnabled(true);
}

// Copies the captions beside the boxes into them, pairing by index, so the page needs at least as
// many labels as title boxes.
void CompanyStep::subSetTitleToDefault()
{
    for (int i = 0; i < m_titlesPage->txtTitles.size(); ++i)
        m_titlesPage->txtTitles[i]->setText(m_titlesPage->lblTitles[i]->text());
}

// The switch does what must come before the file operation and may return without one; what falls
// out of it is executed below. Positioning buttons need no preparation and go straight through the
// default case.
void CompanyStep::cmdBtr2_Click(int index)
{
    RecordAccessObject &company = *m_company;
    // Taken before New moves to the last record, so that a failed New can bring back the company
    // the user was looking at.
    const qint32 shownBefore = company.Position();
    m_settings->followTheCompany(); // the settings shown are those of the company the buttons act on
    switch (index) {
    case RecordOperation::Edit:
        subEnableForEditing2();
        return;
    case RecordOperation::Insert: {
        // The highest number + 1 whatever key is current, so that a new
        // company never collides after a search by name or address.
        const int key = company.KeyNumber();
        company.SetKeyNumber(0);
        company.GetLast();
        // If the highest number is 41 the new company gets 42; in an empty file GetLast fails,
        // last is 0 and the first company gets 1. A highest number of 32766 still allows 32767,
        // after which New is refused.
        const int last = company.Status() == records::status::Success ? company.FieldValue("CompanyNumber").toInt() : 0;
        // Put back ahead of the check below, so that a refused New also leaves the user's search
        // order as it was.
        company.SetKeyNumber(key);
        if (last >= 32767) {
            m_dialogs.message("Every company number up to 32767 is taken.  No new company can be added", "Error");
            return;
        }
        company.Clear();
        company.Refresh();
        // Number and default titles go in after the clearing, which would wipe them. The record is
        // then inserted at once by Execute below, and what the user types afterwards is stored by
        // a later Update.
        m_companyPage->txtComp[0]->setText(QString::number(last + 1));
        subEnableForEditing2();
        subSetTitleToDefault();
        break;
    }
    case TitlesSave:
    case RecordOperation::Update:
        // Must run while the boxes are still enabled, since a disabled box has no proposal to
        // take, and before the checks, so that the codes taken over are checked as well.
        m_codeProposals->takeShownProposals(); // what the page shows greyed is stored, as it says
        for (BoundTextBox *box : companyBoxes())
            if (!box->holdsValidText()) {
                focusOn(box); // the message below moves the focus there, which needs its page in front
                break;
            }
        // The tax check runs only once the texts are valid for their fields. Either refusal
        // returns with the page still in edit mode and the typing kept.
        if (!boxesHoldValidText(m_dialogs, companyBoxes()) || !taxBoxesCanBeSaved())
            return;
        subDisableForEditing2();
        break;
    case RecordOperation::Delete:
        if (!confirmDeletion(m_dialogs))
            return;
        subDisableForEditing2();
        break;
    case RecordOperation::GetGreaterOrEqual: // the key the search window chose
        searchWith(m_search, m_dialogs, "Search Companies", m_company);
        break;
    default:
        break;
    }
    // After a save this turns Edit back on, which view mode had switched off. After New the page
    // is already being edited, and after Delete no company is left on it.
    m_cmdBtr2[RecordOperation::Edit]->setEnabled(index != RecordOperation::Insert && index != RecordOperation::Delete);
    // TitlesSave is no file operation and is mapped to Update here; index keeps the difference for
    // the message told at the end.
    const int operation = index == TitlesSave ? RecordOperation::Update : index;
    company.Execute(operation);
    const bool done = company.Status() == records::status::Success;
    if (index == RecordOperation::Insert && !done) {
        // Edit depends on the result: with no earlier record to show again, as in an empty file,
        // there is nothing to edit.
        const bool recordShown = showAgainAfterFailedNew(m_dialogs, company, shownBefore);
        subDisableForEditing2();
        m_cmdBtr2[RecordOperation::Edit]->setEnabled(recordShown);
        return;
    }
    // The settings go with the company: stored once it is, deleted once it is gone.
    if (index == RecordOperation::Insert && done)
        m_settings->newCompany();
    if (operation == RecordOperation::Update && done)
        m_settings->save(); // a refusal is told; the company stays saved and the boxes keep the settings
    if (index == RecordOperation::Delete && done)
        m_settings->remove();
    if (index == RecordOperation::Delete) {
        company.Clear();
        company.Refresh();
    }
    reportStatus(m_dialogs, company, operation);
    if (operation == RecordOperation::Update && done)
        emit told(index == TitlesSave ? QStringLiteral("Invoice titles saved.") : QStringLiteral("Company saved."));
    if (index == RecordOperation::Delete && done)
        emit told(QStringLiteral("Company deleted."));
    if (index == RecordOperation::Insert || operation == RecordOperation::Update || index == RecordOperation::Delete)
        tellSellerTax(); // positioning tells it through the buffer shown
}

// The numbers 1 and 2 are the titles and tax pages in the order the constructor adds the tabs;
// reordering the tabs means changing them here.
PageButtons CompanyStep::buttonsOnShow() const
{
    if (tabCompany->currentIndex() == 1)
        return PageButtons{{{PageCommand::Save, m_titlesPage->cmdSave}}};
    if (tabCompany->currentIndex() == 2)
        return PageButtons{{{PageCommand::Save, m_taxPage->cmdSave}}};
    return companyPageButtons();
}

PageButtons CompanyStep::companyPageButtons() const
{
    // A copy, so that taking out the titles page's Save leaves m_cmdBtr2 itself complete.
    QMap<int, QAbstractButton *> recordButtons(m_cmdBtr2);
    recordButtons.remove(TitlesSave);
    return recordPageButtons(recordButtons);
}

// Length and picture are both checked before anything on the page changes, so each early return
// leaves the old logo together with its old path.
void CompanyStep::cmdGetImage_Click()
{
    const QString path = m_dialogs.openFile(FileDialogRequest());
    if (path.isEmpty())
        return; // cancelled: logo and path stay
    const records::FieldDef &imageFile =
        m_company->layout().fields[size_t(m_company->layout().fieldIndex("ImageFile"))];
    // The path is passed as UTF-8, where a letter such as ü takes two bytes: "Büro.png" has eight
    // characters but nine bytes.
    if (!records::textFitsField(imageFile, path.toStdString())) {
        // A path cut to the field's width would name another file at the next start.
        m_dialogs.message(
            QStringLiteral("The path of the picture is longer than the company record can keep "
                           "(%1 bytes):\n%2\nNothing was changed.  Move the picture to a folder with a shorter path "
                           "and choose it again.")
                .arg(imageFile.width)
                .arg(path),
            "Error");
        return;
    }
    const LogoReading logo = readLogo(path);
    if (logo.image.isNull()) {
        m_dialogs.message("Error " + logo.problem, "Error");
        return;
    }
    m_companyPage->p1->setPixmap(QPixmap::fromImage(logo.image));
    m_companyPage->p1->adjustSize();
    // Set to the same path as the box, so that logoFollowsTheCompany finds them equal and does not
    // read the picture a second time.
    m_logoShown = path;
    m_companyPage->txtImage->setText(path);
}

void CompanyStep::logoFollowsTheCompany()
{
    m_logoFollows->stop();
    // Compares paths, not companies: two companies naming the same image file share the picture
    // already loaded.
    if (m_companyPage->txtImage->text() != m_logoShown)
        loadLogo();
}

void CompanyStep::loadLogo()
{
    const QString path = m_companyPage->txtImage->text();
    // Noted before reading and kept even if that fails, so an unreadable file is not tried again
    // while its path stays in the box. The clearing below keeps the previous company's logo from
    // standing in for it.
    m_logoShown = path;
    m_companyPage->p1->clear();
    if (!path.isEmpty()) {
        const LogoReading logo = readLogo(path);
        if (!logo.image.isNull()) {
            m_companyPage->p1->setPixmap(QPixmap::fromImage(logo.image));
            // A file that can be read again is forgotten as a failure, so a later problem with it
            // is told anew.
            m_logosReported.remove(path);
        } else if (!m_logosReported.contains(path)) { // told once, not at every visit of the company
            m_logosReported.insert(path);
            m_dialogs.message("Error " + logo.problem, "Error");
        }
    }
    m_companyPage->p1->adjustSize();
}

void CompanyStep::putCompanyOnScreen(documents::InvoiceData &data)
{
    // The timer may not have fired yet if the company changed just before, and the invoice would
    // then carry the previous company's logo.
    logoFollowsTheCompany();
    // The company page's boxes, in the order CompanyPage makes them.
    const auto box = [this](int i) { return m_companyPage->txtComp[i]->text(); };
    documents::Seller &seller = data.seller;
    seller.companyNumber = box(0);
    seller.name = box(1);
    seller.contact = {box(2), box(6)};
    // Three parts of the address have no box and stay empty. Box 7 is the Country box, and box 5
    // goes into cityStateZip instead.
    seller.address = {box(3), box(4), {}, {}, {}, box(7)};
    seller.cityStateZip = box(5);
    seller.closingLines = {box(8), box(9), box(10)};
    // The invoice's own number of titles sets the count, so the page must have at least that many
    // title boxes.
    for (size_t i = 0; i < data.txtTitles.size(); ++i)
        data.txtTitles[i] = m_titlesPage->txtTitles[int(i)]->text();
    data.p1 = m_companyPage->p1->pixmap().isNull() ? QImage() : m_companyPage->p1->pixmap().toImage();
    data.sellerTax = sellerTaxOnScreen();
    m_settings->followTheCompany();
    data.sellerSettings = m_settings->settingsOnScreen();
}

QList<QWidget *> CompanyStep::settingsChoices() const
{
    return {m_taxPage->cboVatScheme, m_taxPage->cboInvoiceLanguage, m_taxPage->cboPaperSize};
}

QString CompanyStep::companyNameOnScreen() const { return m_companyPage->txtComp[1]->text(); }

// Keeps texts that are not valid, so that the check before saving can refuse them;
// sellerTaxOnScreen blanks them for its callers. A country code typed as " de " comes out as "DE".
documents::SellerTaxData CompanyStep::sellerTaxTyped() const
{
    const auto typed = [this](TaxPaymentPage::Box box) {
        const BoundTextBox *text = m_taxPage->txtTax[box];
        return tidiedTaxText(text->fieldName(), text->text());
    };
    documents::SellerTaxData data;
    data.vatScheme = m_taxPage->cboVatScheme->code();
    data.countryCode = typed(TaxPaymentPage::CountryCode);
    data.currencyCode = typed(TaxPaymentPage::CurrencyCode);
    data.defaultVatRate = typed(TaxPaymentPage::DefaultVatRate);
    data.vatId = typed(TaxPaymentPage::VatId);
    data.taxNumber = typed(TaxPaymentPage::TaxNumber);
    data.iban = typed(TaxPaymentPage::Iban);
    data.bic = typed(TaxPaymentPage::Bic);
    data.sellerEmail = typed(TaxPaymentPage::SellerEmail);
    data.exemptionReason = typed(TaxPaymentPage::ExemptionReason);
    return data;
}

documents::SellerTaxData CompanyStep::sellerTaxOnScreen() const
{
    // A text typed but not valid counts as not given, as stored bytes do.
    documents::SellerTaxData data = sellerTaxTyped();
    // Works on the copy through the reference, so a text dropped here still stands in its box.
    const auto given = [](const char *field, QString &text) { text = tax::givenText(field, text); };
    given("VatScheme", data.vatScheme);
    given("CountryCode", data.countryCode);
    given("CurrencyCode", data.currencyCode);
    given("DefaultVatRate", data.defaultVatRate);
    given("VatId", data.vatId);
    given("TaxNumber", data.taxNumber);
    given("Iban", data.iban);
    given("Bic", data.bic);
    given("SellerEmail", data.sellerEmail);
    given("ExemptionReason", data.exemptionReason);
    return data;
}

// Runs in three steps: tidy the boxes, refuse what cannot be stored, then ask about what is merely
// doubtful. The question is thus put only when nothing else stops the save.
bool CompanyStep::taxBoxesCanBeSaved()
{
    // Stored as checked: tidied where the user left blanks or small letters.
    // A box left as shown keeps the field's bytes.
    for (BoundTextBox *box : std::as_const(m_taxPage->txtTax))
        if (const QString tidied = tidiedTaxText(box->fieldName(), box->text()); tidied != box->text())
            box->setText(tidied);
    TaxCaptions captions;
    // Fields, Captions and txtTax share one order, so an index from one list serves for the
    // others.
    for (int i = 0; i < TaxPaymentPage::Fields.size(); ++i)
        captions.insert(TaxPaymentPage::Fields[i], TaxPaymentPage::Captions[i]);
    const documents::SellerTaxData typed = sellerTaxTyped();
    // Expects a field listed in Fields; for another name indexOf gives -1, which is no valid index
    // into txtTax.
    const auto boxOf = [this](const QString &field) {
        return m_taxPage->txtTax[int(TaxPaymentPage::Fields.indexOf(field))];
    };
    if (const auto refusal = sellerTaxRefusal(typed, captions)) {
        m_dialogs.message(refusal->text, "Error");
        focusOn(boxOf(refusal->field));
        return false;
    }
    // The exemption text is filled in on a copy that only the question below looks at, so it does
    // not end up in the reason's own box or field.
    documents::SellerTaxData printed = typed;
    if (printed.exemptionReason.isEmpty()) // the exemption text is printed in its place
        printed.exemptionReason = m_taxPage->txtExemptionText->text().trimmed();
    if (const auto doubt = sellerTaxDoubt(printed, captions)) {
        // An answer other than Yes counts as a refusal and leads back to the box in question.
        if (m_dialogs.message(doubt->text, "Please confirm", Dialogs::Buttons::YesNo, Dialogs::Icon::Question)
            != Dialogs::Answer::Yes) {
            focusOn(boxOf(doubt->field));
            return false;
        }
    }
    return true;
}

// The tabs hold scroll areas with the pages inside, so the page is found by ancestry at whatever
// depth the box lies. The tab changes first because a widget on a hidden page cannot take the
// focus yet.
void CompanyStep::focusOn(QWidget *box)
{
    for (int page = 0; page < tabCompany->count(); ++page)
        if (tabCompany->widget(page)->isAncestorOf(box))
            tabCompany->setCurrentIndex(page);
    box->setFocus();
}

void CompanyStep::tellSellerTax()
{
    // Drops a pending timeout, so that the same change is not announced a second time right after
    // this signal.
    m_taxFollows->stop();
    emit sellerTaxShown(sellerTaxOnScreen());
}
