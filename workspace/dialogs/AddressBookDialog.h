// The address dialog: the address book's names and addresses with a filter
// box; the user picks one or several.
#pragma once

#include "MailMessage.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QTreeWidget;

class AddressBookDialog : public QDialog {
    Q_OBJECT
public:
    AddressBookDialog(const QList<mail::Recipient> &entries, const QString &caption, bool several,
                      QWidget *parent = nullptr);

    // The entries picked, or nothing when the user cancelled.
    static std::optional<QList<mail::Recipient>> pick(QWidget *parent, const QList<mail::Recipient> &entries,
                                                      const QString &caption, bool several,
                                                      const QString &filter = QString());

    QList<mail::Recipient> selected() const;

    QLineEdit *txtFilter;
    QTreeWidget *lstAddresses; // columns: name, address

private:
    void applyFilter(const QString &text);
};
