#include "CompanySettings.h"

#include "PaperSizeProposal.h"
#include "RecordPageActions.h"
#include "SellerTaxCheck.h"
#include "Status.h"
#include "TaxPaymentPage.h"

#include <QLineEdit>
#include <QTimer>

CompanySettings::CompanySettings(std::shared_ptr<RecordAccessObject> compExt, const RecordAccessObject &company,
                                 TaxPaymentPage &page, const QLineEdit *countryText, Dialogs &dialogs, QObject *parent)
    : QObject(parent),
      m_compExt(std::move(compExt)),
      m_company(company),
      m_page(page),
      m_countryText(countryText),
      m_dialogs(dialogs),
      m_follows(new QTimer(this))
{
    m_follows->setSingleShot(true);
    m_follows->setInterval(0);
    connect(m_follows, &QTimer::timeout, this, &CompanySettings::followTheCompany);
    connect(&m_company, &RecordAccessObject::bufferShown, m_follows, qOverload<>(&QTimer::start));
    const QLineEdit *countryCode = m_page.txtTax[TaxPaymentPage::CountryCode];
    connect(countryCode, &QLineEdit::textChanged, this, &CompanySettings::proposePaperSize);
    connect(m_countryText, &QLineEdit::textChanged, this, &CompanySettings::proposePaperSize);
    connect(m_page.cboPaperSize, &QComboBox::activated, this, [this] { m_proposePaper = false; });
}

void CompanySettings::followTheCompany()
{
    if (!m_follows->isActive())
        return;
    m_follows->stop();
    m_proposePaper = false; // a company read from the file has its paper size, or none
    readFor(m_company.holdsNoRecord() ? QString() : m_company.FieldValue("CompanyNumber"));
}

void CompanySettings::readFor(const QString &companyNumber)
{
    if (companyNumber.trimmed().isEmpty()) {
        showBlank();
        return;
    }
    RecordAccessObject &settings = *m_compExt;
    settings.SetKeyNumber(0);
    settings.Clear();
    settings.SetFieldValue("CompanyNumber", companyNumber);
    const QString wanted = settings.FieldValue("CompanyNumber");
    settings.GetGreaterOrEqual();
    if (settings.Status() == records::status::Success && settings.FieldValue("CompanyNumber") == wanted) {
        m_stored = true;
        return; // the positioning showed it
    }
    showBlank();
}

void CompanySettings::showBlank()
{
    m_stored = false;
    m_compExt->Clear();
    m_compExt->Refresh();
}

void CompanySettings::newCompany()
{
    m_follows->start(); // the company made is the one shown
    followTheCompany();
    if (m_stored) { // left behind by a company of this number that is gone: the new one starts blank
        for (const char *field : {"LegalName", "InvoiceLanguage", "PaperSize", "ExemptionText"})
            m_compExt->SetFieldValue(field, QString());
        m_compExt->Refresh();
    }
    m_proposePaper = true;
    proposePaperSize();
}

void CompanySettings::proposePaperSize()
{
    if (!m_proposePaper)
        return;
    // The code the country code box holds, or the one it proposes from the Country.
    QString code = m_page.txtTax[TaxPaymentPage::CountryCode]->text();
    if (code.trimmed().isEmpty())
        code = proposedCodes(m_countryText->text(), QString()).countryCode;
    const QString paper = documents::proposedPaperSize(code);
    m_compExt->SetFieldValue("PaperSize", paper);
    m_page.cboPaperSize->setCurrentIndex(std::max(0, m_page.cboPaperSize->findData(paper)));
}

bool CompanySettings::anyGiven() const
{
    for (const char *field : {"LegalName", "InvoiceLanguage", "PaperSize", "ExemptionText"})
        if (!m_compExt->FieldValue(field).trimmed().isEmpty())
            return true;
    return false;
}

bool CompanySettings::save()
{
    m_proposePaper = false; // what is stored now is the company's
    if (!m_stored && !anyGiven())
        return true; // nothing to keep: no record, as before
    RecordAccessObject &settings = *m_compExt;
    settings.SetFieldValue("CompanyNumber", m_company.FieldValue("CompanyNumber"));
    const int operation = m_stored ? RecordOperation::Update : RecordOperation::Insert;
    settings.Execute(operation);
    if (settings.Status() != records::status::Success) {
        reportStatus(m_dialogs, settings, operation);
        return false;
    }
    m_stored = true;
    return true;
}

bool CompanySettings::remove()
{
    followTheCompany(); // the settings of the company that was deleted
    if (m_stored) {
        m_compExt->Delete();
        if (m_compExt->Status() != records::status::Success) {
            reportStatus(m_dialogs, *m_compExt, RecordOperation::Delete);
            return false;
        }
    }
    showBlank();
    return true;
}

documents::SellerSettings CompanySettings::settingsOnScreen() const
{
    // A stored code no choice stands for counts as not given, as the choice shows it;
    // "en", which other programs may store, is English as blank is.
    const auto chosen = [this](const BoundChoiceBox *choice, const QStringList &alsoKnown) {
        const QString stored = m_compExt->FieldValue(choice->fieldName()).trimmed();
        return choice->findData(stored) >= 0 || alsoKnown.contains(stored) ? stored : QString();
    };
    return {m_page.txtLegalName->text().trimmed(), chosen(m_page.cboInvoiceLanguage, {"en"}),
            chosen(m_page.cboPaperSize, {}), m_page.txtExemptionText->text().trimmed()};
}
