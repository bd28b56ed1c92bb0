/*
 * Lets the user pick recipients from a sorted list that narrows while text is typed. The static
 * call builds the dialog, sets the filter, runs it and reads the choice back. The rows themselves
 * hold the names and addresses, so the answer is rebuilt from their text; filtering hides rows and
 * does not remove them.
 */
#include "AddressBookDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

AddressBookDialog::AddressBookDialog(const QList<mail::Recipient> &entries, const QString &caption, bool several,
                                     QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    resize(520, 360);
    auto *layout = new QVBoxLayout(this);
    txtFilter = new QLineEdit;
    txtFilter->setPlaceholderText("Type part of a name or address");
    txtFilter->setClearButtonEnabled(true);
    layout->addWidget(txtFilter);
    lstAddresses = new QTreeWidget;
    lstAddresses->setHeaderLabels({"Name", "Address"});
    lstAddresses->setRootIsDecorated(false);
    lstAddresses->setSelectionMode(several ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    lstAddresses->header()->setSectionResizeMode(QHeaderView::Stretch);
    for (const mail::Recipient &r : entries)
        new QTreeWidgetItem(lstAddresses, {r.name, r.address});
    lstAddresses->sortItems(0, Qt::AscendingOrder);
    layout->addWidget(lstAddresses);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The first press of a double click has already selected the row, so accepting here returns
    // it.
    connect(lstAddresses, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(txtFilter, &QLineEdit::textChanged, this, &AddressBookDialog::applyFilter);
    layout->addWidget(buttons);
}

void AddressBookDialog::applyFilter(const QString &text)
{
    for (int i = 0; i < lstAddresses->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lstAddresses->topLevelItem(i);
        const bool shown = item->text(0).contains(text, Qt::CaseInsensitive)
            || item->text(1).contains(text, Qt::CaseInsensitive);
        item->setHidden(!shown);
        // A row filtered out loses its selection, and showing it again later does not bring that
        // back; otherwise OK could return a pick the user no longer sees.
        if (!shown)
            item->setSelected(false);
    }
}

// The order is that of the sorted rows, not of the clicks. OK with nothing selected gives an empty
// list, which differs from the nullopt of a cancel.
QList<mail::Recipient> AddressBookDialog::selected() const
{
    QList<mail::Recipient> picked;
    for (int i = 0; i < lstAddresses->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lstAddresses->topLevelItem(i);
        if (item->isSelected() && !item->isHidden())
            picked.append({item->text(0), item->text(1)});
    }
    return picked;
}

std::optional<QList<mail::Recipient>> AddressBookDialog::pick(QWidget *parent, const QList<mail::Recipient> &entries,
                                                              const QString &caption, bool several,
                                                              const QString &filter)
{
    AddressBookDialog dialog(entries, caption, several, parent);
    // Set after the constructor has connected textChanged, so a given filter hides rows before the
    // dialog appears. An empty one changes nothing and leaves all rows shown.
    dialog.txtFilter->setText(filter);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selected();
}
