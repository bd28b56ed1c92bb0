#pragma once

#include "PageCommands.h"
#include "RecordAccessObject.h"
#include "StepLinks.h"

#include <QMap>
#include <QObject>
#include <QSet>

#include <memory>

class BoundTextBox;
class CompanyPage;
class CompanySettings;
class Dialogs;
class QAbstractButton;
class QTabWidget;
class QTimer;
class QWidget;
class TaxCodeProposals;
class TaxPaymentPage;
class TitlesPage;
namespace seekpane {
class Seekpane;
}

// Step 1, your company settings: the company, titles and tax pages over
// Company.dat (and the further settings of CompExt.dat, kept with the
// company), their record buttons, the titles' defaults and the logo.
class CompanyStep : public QObject, public CompanyOnScreen {
    Q_OBJECT
public:
    // `compExt` holds the companies' further settings, shown on the tax page.
    CompanyStep(std::shared_ptr<RecordAccessObject> company, std::shared_ptr<RecordAccessObject> compExt,
                Dialogs &dialogs, seekpane::Seekpane &search, QWidget *parent);

    // The step's three pages in their tab set, placed by the window.
    QTabWidget *pages() const { return tabCompany; }
    // Shows the first company, in view mode, every record button enabled.
    void Form_Load();

    // The titles page's Save, kept with the record buttons under an index no
    // operation has; it saves as Update does.
    static constexpr int TitlesSave = 0;

    void cmdBtr2_Click(int index);
    void cmdGetImage_Click();
    void subEnableForEditing2();
    void subDisableForEditing2();
    void subSetTitleToDefault();
    // Loads the picture named in the image-file box into the logo box.
    void loadLogo();
    // Loads the logo of the company shown when the logo box holds another's.
    void logoFollowsTheCompany();

    void putCompanyOnScreen(documents::InvoiceData &data) override;
    QString companyNameOnScreen() const override;
    documents::SellerTaxData sellerTaxOnScreen() const override;
    // The buttons of the page on show, for the Record menu and its keys.
    PageButtons buttonsOnShow() const;

    // For tests: the pages, the record buttons (TitlesSave is the titles page's Save) and the file.
    CompanyPage *companyPage() const { return m_companyPage; }
    TitlesPage *titlesPage() const { return m_titlesPage; }
    TaxPaymentPage *taxPage() const { return m_taxPage; }
    const QMap<int, QAbstractButton *> &cmdBtr2() const { return m_cmdBtr2; }
    RecordAccessObject &Company() const { return *m_company; }
    CompanySettings &settings() const { return *m_settings; }

signals:
    // A short word of what was done ("Company saved."), for the status line.
    void told(const QString &message);
    // The seller's tax data of the company shown, each time another company
    // is shown or the one shown is saved, made new or deleted.
    void sellerTaxShown(const documents::SellerTaxData &tax);

private:
    QVector<BoundTextBox *> companyBoxes() const;
    // The tax page's choices, which the edit modes enable and disable with the boxes.
    QList<QWidget *> settingsChoices() const;
    PageButtons companyPageButtons() const;
    // The tax boxes' texts as typed, tidied as they are stored.
    documents::SellerTaxData sellerTaxTyped() const;
    // False, after telling why, when the tax boxes hold what the company
    // cannot be saved with or the user would rather not save it so.
    bool taxBoxesCanBeSaved();
    // Brings the page of `box` to the front and gives `box` the focus.
    void focusOn(QWidget *box);
    void tellSellerTax();

    std::shared_ptr<RecordAccessObject> m_company;
    Dialogs &m_dialogs;
    seekpane::Seekpane &m_search;
    QTabWidget *tabCompany;
    CompanyPage *m_companyPage;
    TitlesPage *m_titlesPage;
    TaxPaymentPage *m_taxPage;
    TaxCodeProposals *m_codeProposals;
    CompanySettings *m_settings;
    QMap<int, QAbstractButton *> m_cmdBtr2;
    QString m_logoShown;             // the image file whose picture the logo box holds
    QSet<QString> m_logosReported;   // image files that could not be read, already told
    QTimer *m_logoFollows = nullptr; // loads the logo once the company shown has settled
    QTimer *m_taxFollows = nullptr;  // tells the seller's tax data once the company shown has settled
};
