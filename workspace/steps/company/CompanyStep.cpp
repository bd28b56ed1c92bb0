// Step 1: the company and its invoice titles, record buttons, modes and the logo.
#include "CompanyStep.h"

#include "CompanyPage.h"
#include "Dialogs.h"
#include "FieldCodec.h"
#include "LogoPicture.h"
#include "PageLook.h"
#include "RecordPageActions.h"
#include "TitlesPage.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>

CompanyStep::CompanyStep(std::shared_ptr<RecordAccessObject> company, Dialogs &dialogs, seekpane::Seekpane &search,
                         QWidget *parent)
    : QObject(parent), m_company(std::move(company)), m_dialogs(dialogs), m_search(search)
{
    tabCompany = new QTabWidget(parent);
    m_companyPage = new CompanyPage(m_company.get());
    m_titlesPage = new TitlesPage(m_company.get());
    tabCompany->addTab(scrollable(m_companyPage), "Your &Company Details");
    tabCompany->addTab(scrollable(m_titlesPage), "Invoice &Titles");
    chainTabOrder(m_companyPage->readingOrder);
    chainTabOrder(m_titlesPage->readingOrder);

    for (auto [index, button] : m_companyPage->cmdBtr2->buttons().asKeyValueRange())
        m_cmdBtr2[index] = button;
    m_cmdBtr2[0] = m_titlesPage->cmdSave;
    connect(m_companyPage->cmdBtr2, &RecordButtons::clicked, this, &CompanyStep::cmdBtr2_Click);
    connect(m_titlesPage->cmdSave, &QPushButton::clicked, this, [this] { cmdBtr2_Click(0); });
    connect(m_titlesPage->cmdSettings[4], &QPushButton::clicked, this, &CompanyStep::subSetTitleToDefault);
    showShortcutsInToolTips(companyPageButtons());
    connect(m_companyPage->cmdGetImage, &QPushButton::clicked, this, &CompanyStep::cmdGetImage_Click);
    // The letterhead on screen is always the company shown, however it became current.
    // The search window reads many companies while it builds a page: the logo is
    // loaded once, for the company the page shows when that is done.
    m_logoFollows = new QTimer(this);
    m_logoFollows->setSingleShot(true);
    m_logoFollows->setInterval(0);
    connect(m_logoFollows, &QTimer::timeout, this, &CompanyStep::logoFollowsTheCompany);
    connect(m_company.get(), &RecordAccessObject::bufferShown, m_logoFollows, qOverload<>(&QTimer::start));
}

void CompanyStep::Form_Load()
{
    m_company->GetFirst(); // status not checked: an empty file leaves the boxes blank
    logoFollowsTheCompany();
    subDisableForEditing2();
    for (QAbstractButton *button : std::as_const(m_cmdBtr2))
        button->setEnabled(true); // at start every record button, Edit included, can be pressed
}

QVector<BoundTextBox *> CompanyStep::companyBoxes() const
{
    QVector<BoundTextBox *> boxes = m_companyPage->txtComp;
    boxes += m_titlesPage->txtTitles;
    return boxes;
}

void CompanyStep::subEnableForEditing2()
{
    for (BoundTextBox *box : companyBoxes())
        box->setEnabled(true);
    m_companyPage->txtImage->setEnabled(true);
    for (int index = 0; index <= 20; ++index)
        if (QAbstractButton *button = m_cmdBtr2.value(index))
            button->setEnabled(false);
    m_cmdBtr2[3]->setEnabled(true);
    m_cmdBtr2[0]->setEnabled(true);
    m_cmdBtr2[4]->setEnabled(true);
    m_cmdBtr2[1]->setEnabled(false);
}

void CompanyStep::subDisableForEditing2()
{
    for (BoundTextBox *box : companyBoxes())
        box->setEnabled(false); // the image-file box stays enabled
    for (int index = 0; index <= 20; ++index)
        if (QAbstractButton *button = m_cmdBtr2.value(index))
            button->setEnabled(true);
    m_cmdBtr2[1]->setEnabled(false);
}

void CompanyStep::subSetTitleToDefault()
{
    for (int i = 0; i < m_titlesPage->txtTitles.size(); ++i)
        m_titlesPage->txtTitles[i]->setText(m_titlesPage->lblTitles[i]->text());
}

void CompanyStep::cmdBtr2_Click(int index)
{
    RecordAccessObject &company = *m_company;
    const qint32 shownBefore = company.Position();
    switch (index) {
    case 1:
        subEnableForEditing2();
        return;
    case 2: {
        // The highest number + 1 whatever key is current, so that a new
        // company never collides after a search by name or address.
        const int key = company.KeyNumber();
        company.SetKeyNumber(0);
        company.GetLast();
        const int last = company.Status() == 0 ? company.FieldValue("CompanyNumber").toInt() : 0;
        company.SetKeyNumber(key);
        if (last >= 32767) {
            m_dialogs.message("Every company number up to 32767 is taken.  No new company can be added", "Error");
            return;
        }
        company.Clear();
        company.Refresh();
        m_companyPage->txtComp[0]->setText(QString::number(last + 1));
        subEnableForEditing2();
        subSetTitleToDefault();
        break;
    }
    case 0:
    case 3:
        if (!boxesHoldValidText(m_dialogs, companyBoxes()))
            return;
        subDisableForEditing2();
        break;
    case 4:
        if (!confirmDeletion(m_dialogs))
            return;
        subDisableForEditing2();
        break;
    case 9:
        searchWith(m_search, m_dialogs, "Search Companies", m_company);
        break;
    default:
        break;
    }
    m_cmdBtr2[1]->setEnabled(index != 2 && index != 4);
    const int operation = index == 0 ? 3 : index;
    company.Execute(operation);
    const bool done = company.Status() == 0;
    if (index == 2 && !done) {
        const bool recordShown = showAgainAfterFailedNew(m_dialogs, company, shownBefore);
        subDisableForEditing2();
        m_cmdBtr2[1]->setEnabled(recordShown);
        return;
    }
    if (index == 4) {
        company.Clear();
        company.Refresh();
    }
    reportStatus(m_dialogs, company, operation);
    if (operation == 3 && done)
        emit told(index == 0 ? QStringLiteral("Invoice titles saved.") : QStringLiteral("Company saved."));
    if (index == 4 && done)
        emit told(QStringLiteral("Company deleted."));
}

PageButtons CompanyStep::buttonsOnShow() const
{
    if (tabCompany->currentIndex() == 1)
        return PageButtons{{{PageCommand::Save, m_titlesPage->cmdSave}}};
    return companyPageButtons();
}

PageButtons CompanyStep::companyPageButtons() const
{
    QMap<int, QAbstractButton *> recordButtons(m_cmdBtr2);
    recordButtons.remove(0); // the titles page's Save
    return recordPageButtons(recordButtons);
}

void CompanyStep::cmdGetImage_Click()
{
    const QString path = m_dialogs.openFile(FileDialogRequest());
    if (path.isEmpty())
        return; // cancelled: logo and path stay
    const records::FieldDef &imageFile = m_company->layout().fields[size_t(m_company->layout().fieldIndex("ImageFile"))];
    if (!records::textFitsField(imageFile, path.toStdString())) {
        // A path cut to the field's width would name another file at the next start.
        m_dialogs.message(QStringLiteral("The path of the picture is longer than the company record can keep "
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
    m_logoShown = path;
    m_companyPage->txtImage->setText(path);
}

void CompanyStep::logoFollowsTheCompany()
{
    m_logoFollows->stop();
    if (m_companyPage->txtImage->text() != m_logoShown)
        loadLogo();
}

void CompanyStep::loadLogo()
{
    const QString path = m_companyPage->txtImage->text();
    m_logoShown = path;
    m_companyPage->p1->clear();
    if (!path.isEmpty()) {
        const LogoReading logo = readLogo(path);
        if (!logo.image.isNull()) {
            m_companyPage->p1->setPixmap(QPixmap::fromImage(logo.image));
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
    logoFollowsTheCompany();
    for (size_t i = 0; i < data.txtComp.size(); ++i)
        data.txtComp[i] = m_companyPage->txtComp[int(i)]->text();
    for (size_t i = 0; i < data.txtTitles.size(); ++i)
        data.txtTitles[i] = m_titlesPage->txtTitles[int(i)]->text();
    data.p1 = m_companyPage->p1->pixmap().isNull() ? QImage() : m_companyPage->p1->pixmap().toImage();
}

QString CompanyStep::companyNameOnScreen() const { return m_companyPage->txtComp[1]->text(); }
