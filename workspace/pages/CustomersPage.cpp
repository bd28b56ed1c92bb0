#include "CustomersPage.h"

#include "BoxGroups.h"
#include "PageLook.h"
#include "workspace/platform/Twips.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

const QStringList CustomersPage::Fields{"CustNumber",  "CustName",  "CustAttn", "CustAddr1",     "CustAddr2",
                                        "CustCity",    "CustState", "CustZip",  "CustPhone",     "CustCountry",
                                        "CountryCode", "VatId",     "Email",    "BuyerReference"};

namespace {

// The labels with their Alt letters. Step 2's tabs, the step tabs and the menus
// hold E, L, P, X, 1-3, F, R, V and H, and "Customers" C: fourteen captions
// share the thirteen letters left, so Address 2 and Country Code, reached by
// Tab from the box before, go without.
const QStringList LabelTexts{"C&ust No",     "N&ame",   "A&ttention", "A&ddress 1",      "Address 2",
                             "Cit&y",        "&State",  "&Zip",       "Ph&one",          "Cou&ntry",
                             "Country Code", "VAT &ID", "E-&mail",    "&Buyer Reference"};

QStringList withoutAltLetters(const QStringList &texts)
{
    QStringList plain;
    for (const QString &text : texts)
        plain << QString(text).remove('&');
    return plain;
}

} // namespace

const QStringList CustomersPage::Captions = withoutAltLetters(LabelTexts);

CustomersPage::CustomersPage(RecordAccessObject *Customers, QWidget *parent) : QWidget(parent)
{
    txtCust = boundBoxes(Customers, Fields, this);

    // Two columns read top to bottom: who and where the customer is, then how
    // it is taxed and reached; the record buttons below.
    const auto column = [this](int first, int last) {
        auto *group = new QWidget;
        auto *grid = new QGridLayout(group);
        grid->setContentsMargins(0, 0, 0, 0);
        for (int i = first; i <= last; ++i) {
            auto *label = new QLabel(LabelTexts[i] + ':');
            label->setBuddy(txtCust[i]);
            txtCust[i]->setAccessibleName(Captions[i]);
            const int row = i - first;
            grid->addWidget(label, row, 0);
            grid->addWidget(txtCust[i], row, 1, Qt::AlignLeft);
        }
        grid->setRowStretch(last - first + 1, 1);
        return group;
    };
    for (BoundTextBox *box : std::as_const(txtCust))
        box->setMinimumWidth(Twips::toPixels(4200));
    for (Box narrow : {CustNumber, CustState, CustZip})
        txtCust[narrow]->setMinimumWidth(Twips::toPixels(1500));
    txtCust[CountryCode]->setFixedWidth(Twips::toPixels(600)); // two letters

    auto *columns = new QHBoxLayout;
    columns->addWidget(column(CustNumber, CustCountry));
    columns->addSpacing(Twips::toPixels(400));
    columns->addWidget(column(CountryCode, BuyerReference), 0, Qt::AlignTop);
    columns->addStretch(1);
    cmdBtrCust = new RecordButtons(this);
    auto *page = new QVBoxLayout(this);
    page->addLayout(columns);
    page->addStretch(1);
    page->addWidget(cmdBtrCust);

    useBoxPalette(QList<QLineEdit *>(txtCust.begin(), txtCust.end()));
    QList<QWidget *> chain(txtCust.begin(), txtCust.end());
    for (QToolButton *button : cmdBtrCust->leftToRight())
        chain.append(button);
    readingOrder = chain;
}
