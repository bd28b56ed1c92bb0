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
class Dialogs;
class QAbstractButton;
class QTabWidget;
class QTimer;
class QWidget;
class TitlesPage;
namespace seekpane { class Seekpane; }

// Step 1, your company settings: the company and titles pages over Company.dat,
// their record buttons, the titles' defaults and the logo.
class CompanyStep : public QObject, public CompanyOnScreen {
    Q_OBJECT
public:
    CompanyStep(std::shared_ptr<RecordAccessObject> company, Dialogs &dialogs, seekpane::Seekpane &search,
                QWidget *parent);

    // The step's two pages in their tab set, placed by the window.
    QTabWidget *pages() const { return tabCompany; }
    // Shows the first company, in view mode, every record button enabled.
    void Form_Load();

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
    // The buttons of the page on show, for the Record menu and its keys.
    PageButtons buttonsOnShow() const;

    // For tests: the pages, the record buttons (0 is the titles page's Save) and the file.
    CompanyPage *companyPage() const { return m_companyPage; }
    TitlesPage *titlesPage() const { return m_titlesPage; }
    const QMap<int, QAbstractButton *> &cmdBtr2() const { return m_cmdBtr2; }
    RecordAccessObject &Company() const { return *m_company; }

signals:
    // A short word of what was done ("Company saved."), for the status line.
    void told(const QString &message);

private:
    QVector<BoundTextBox *> companyBoxes() const;
    PageButtons companyPageButtons() const;

    std::shared_ptr<RecordAccessObject> m_company;
    Dialogs &m_dialogs;
    seekpane::Seekpane &m_search;
    QTabWidget *tabCompany;
    CompanyPage *m_companyPage;
    TitlesPage *m_titlesPage;
    QMap<int, QAbstractButton *> m_cmdBtr2;
    QString m_logoShown;            // the image file whose picture the logo box holds
    QSet<QString> m_logosReported;  // image files that could not be read, already told
    QTimer *m_logoFollows = nullptr; // loads the logo once the company shown has settled
};
