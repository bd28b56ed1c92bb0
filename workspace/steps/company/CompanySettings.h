// The company's further settings (CompExt.dat) on its "Tax and Payment" page:
// read with the company shown, stored and deleted with it. A company without
// a record shows blank boxes and gets one only when the user gives a setting,
// so the books of a company that never does stay as older programs left them.
#pragma once

#include "InvoiceLayout.h"
#include "RecordAccessObject.h"

#include <QObject>

#include <memory>

class Dialogs;
class QLineEdit;
class QTimer;
class TaxPaymentPage;

class CompanySettings : public QObject {
    Q_OBJECT
public:
    // `company` is the company shown, `countryText` its Country box.
    CompanySettings(std::shared_ptr<RecordAccessObject> compExt, const RecordAccessObject &company,
                    TaxPaymentPage &page, const QLineEdit *countryText, Dialogs &dialogs, QObject *parent);

    // Reads the settings of the company shown now, when another was shown
    // since they were read (the search window shows many in a row).
    void followTheCompany();
    // A company made by New: blank settings, its paper size proposed from
    // its country until the user picks one.
    void newCompany();
    // Stores the settings with the company just saved, under its number:
    // its record updated, or one made when a setting is given. False, after
    // telling why, when the file refused.
    bool save();
    // Deletes the record of the company just deleted; false, after telling why, when the file refused.
    bool remove();

    // The settings as the boxes show them; all empty for a company without any.
    documents::SellerSettings settingsOnScreen() const;
    RecordAccessObject &CompExt() const { return *m_compExt; }

private:
    void readFor(const QString &companyNumber);
    void showBlank();
    void proposePaperSize();
    bool anyGiven() const;

    std::shared_ptr<RecordAccessObject> m_compExt;
    const RecordAccessObject &m_company;
    TaxPaymentPage &m_page;
    const QLineEdit *m_countryText;
    Dialogs &m_dialogs;
    QTimer *m_follows;           // reads the settings once the company shown has settled
    bool m_stored = false;       // the buffer holds the company's stored record
    bool m_proposePaper = false; // a new company whose paper size the user has not picked
};
