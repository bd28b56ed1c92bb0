// The company pages: record buttons, modes, titles and the logo.
#include "frmInvoices.h"

#include "CompanyPage.h"
#include "Dialogs.h"
#include "FieldCodec.h"
#include "LogoPicture.h"
#include "Seekpane.h"
#include "TitlesPage.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

// Runs the record buttons, edit mode and logo of the company pages, all working on the one shared
// company record. A click ends in cmdBtr2_Click, which sets the mode the operation code needs,
// executes the code on the record and then reports its status. The record's bufferShown signal
// restarts a zero-interval timer, and when that fires the logo is read if its path differs from
// m_logoShown. wireCompanyPages has to run first, because it fills cmdBtr2 and creates the timer
// that the other methods use without a check.
void frmInvoices::wireCompanyPages()
{
    for (auto [index, button] : companyPage->cmdBtr2->buttons().asKeyValueRange())
        cmdBtr2[index] = button;
    cmdBtr2[0] = titlesPage->cmdSave;
    connect(companyPage->cmdBtr2, &RecordButtons::clicked, this, &frmInvoices::cmdBtr2_Click);
    connect(titlesPage->cmdSave, &QPushButton::clicked, this, [this] { cmdBtr2_Click(0); });
    connect(titlesPage->cmdSettings[4], &QPushButton::clicked, this, &frmInvoices::subSetTitleToDefault);
    connect(companyPage->cmdGetImage, &QPushButton::clicked, this, &frmInvoices::cmdGetImage_Click);
    // The letterhead on screen is always the company shown, however it became current.
    // The search window reads many companies while it builds a page: the logo is
    // loaded once, for the company the page shows when that is done.
    m_logoFollows = new QTimer(this);
    m_logoFollows->setSingleShot(true);
    m_logoFollows->setInterval(0);
    connect(m_logoFollows, &QTimer::timeout, this, &frmInvoices::logoFollowsTheCompany);
    connect(files.Company.get(), &RecordAccessObject::bufferShown, m_logoFollows, qOverload<>(&QTimer::start));
}

// Both pages edit the same record, so modes and the check before Save go over this joined list.
// The image-file box is not in it and has to be handled separately.
QVector<BoundTextBox *> frmInvoices::companyBoxes() const
{
    QVector<BoundTextBox *> boxes = companyPage->txtComp;
    boxes += titlesPage->txtTitles;
    return boxes;
}

void frmInvoices::subEnableForEditing2()
{
    for (BoundTextBox *box : companyBoxes())
        box->setEnabled(true);
    companyPage->txtImage->setEnabled(true);
    // The codes have gaps; value() yields null for a missing one, where operator[] would add an
    // empty entry to the map.
    for (int index = 0; index <= 20; ++index)
        if (QAbstractButton *button = cmdBtr2.value(index))
            button->setEnabled(false);
    // While editing, only the two Save buttons (3 and 0) and Delete (4) can be clicked.
    cmdBtr2[3]->setEnabled(true);
    cmdBtr2[0]->setEnabled(true);
    cmdBtr2[4]->setEnabled(true);
    cmdBtr2[1]->setEnabled(false);
}

void frmInvoices::subDisableForEditing2()
{
    for (BoundTextBox *box : companyBoxes())
        box->setEnabled(false); // the image-file box stays enabled
    for (int index = 0; index <= 20; ++index)
        if (QAbstractButton *button = cmdBtr2.value(index))
            button->setEnabled(true);
    // Button 1 stays off here; cmdBtr2_Click turns it on again once it knows that the operation
    // was not a Delete.
    cmdBtr2[1]->setEnabled(false);
}

void frmInvoices::subSetTitleToDefault()
{
    for (int i = 0; i < titlesPage->txtTitles.size(); ++i)
        titlesPage->txtTitles[i]->setText(titlesPage->lblTitles[i]->text());
}

void frmInvoices::cmdBtr2_Click(int index)
{
    RecordAccessObject &company = *files.Company;
    // Taken before New moves and clears the record, so that a failed New can go back to this
    // position.
    const qint32 shownBefore = company.Position();
    switch (index) {
    case 1:
        // Entering edit mode touches no record, so nothing is executed.
        subEnableForEditing2();
        return;
    case 2: {
        // The highest number + 1 whatever key is current, so that a new
        // company never collides after a search by name or address.
        const int key = company.KeyNumber();
        company.SetKeyNumber(0);
        company.GetLast();
        // A failed read, as on an empty file, counts as 0 and the first company gets number 1;
        // with 41 as the highest, the new one gets 42.
        const int last = company.Status() == 0 ? company.FieldValue("CompanyNumber").toInt() : 0;
        // The user's key is put back before the limit check, so the early return keeps it too.
        company.SetKeyNumber(key);
        if (last >= 32767) {
            m_dialogs.message("Every company number up to 32767 is taken.  No new company can be added", "Error");
            return;
        }
        company.Clear();
        company.Refresh();
        // The number goes in after Clear, which would otherwise wipe it.
        companyPage->txtComp[0]->setText(QString::number(last + 1));
        subEnableForEditing2();
        subSetTitleToDefault();
        break;
    }
    case 0:
    case 3:
        // Invalid text leaves the page in edit mode with nothing stored, so the user can correct
        // it.
        if (!boxesHoldValidText(companyBoxes()))
            return;
        subDisableForEditing2();
        break;
    case 4:
        if (!confirmDeletion())
            return;
        subDisableForEditing2();
        break;
    case 9:
        searchWith("Search Companies", files.Company);
        break;
    default:
        break;
    }
    // This must follow the mode changes above, which switch button 1 off. After New the page is
    // already being edited, and after Delete no company is left to edit.
    cmdBtr2[1]->setEnabled(index != 2 && index != 4);
    // The titles page's Save has its own index, 0, but stores the whole record with operation 3.
    const int operation = index == 0 ? 3 : index;
    company.Execute(operation);
    if (index == 2 && company.Status() != 0) {
        returnAfterFailedNew(company, shownBefore, false);
        return;
    }
    if (index == 4) {
        company.Clear();
        company.Refresh();
    }
    reportStatus(company, operation);
}

void frmInvoices::cmdGetImage_Click()
{
    const QString path = m_dialogs.openFile(FileDialogRequest());
    if (path.isEmpty())
        return; // cancelled: logo and path stay
    const records::FieldDef &imageFile = files.Company->layout().fields[size_t(files.Company->layout().fieldIndex("ImageFile"))];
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
    // The picture is read before anything changes, so an unreadable file leaves the old logo and
    // path in place.
    if (logo.image.isNull()) {
        m_dialogs.message("Error " + logo.problem, "Error");
        return;
    }
    companyPage->p1->setPixmap(QPixmap::fromImage(logo.image));
    companyPage->p1->adjustSize();
    // Noting the path as shown keeps logoFollowsTheCompany from reading the same file again.
    m_logoShown = path;
    companyPage->txtImage->setText(path);
}

void frmInvoices::logoFollowsTheCompany()
{
    // A direct call does the work of a pending timer, so that one is dropped.
    m_logoFollows->stop();
    if (companyPage->txtImage->text() != m_logoShown)
        loadLogo();
}

void frmInvoices::loadLogo()
{
    const QString path = companyPage->txtImage->text();
    // Set even when reading fails, so an unreadable file is not tried again each time the record
    // is shown.
    m_logoShown = path;
    companyPage->p1->clear();
    if (!path.isEmpty()) {
        const LogoReading logo = readLogo(path);
        if (!logo.image.isNull()) {
            companyPage->p1->setPixmap(QPixmap::fromImage(logo.image));
            // Once a file has been read it is forgotten here, so a later failure is told again.
            m_logosReported.remove(path);
        } else if (!m_logosReported.contains(path)) { // told once, not at every visit of the company
            m_logosReported.insert(path);
            m_dialogs.message("Error " + logo.problem, "Error");
        }
    }
    companyPage->p1->adjustSize();
}
