// What a customer's boxes must hold before the customer is stored: plain
// values in, the first problem out, no widget involved.
#pragma once

#include <QString>

#include <functional>
#include <optional>

struct CustomerProblem {
    QString field;   // the customer field at fault, as the record layout names it ("VatId")
    QString message; // a sentence naming the field as the page shows it
};

// The first value the customer cannot be stored with: a missing customer
// number (the key every invoice will name it by), then the country code, the
// VAT ID and the e-mail address, checked as the header checks the buyer's.
// `textOf` gives a field's text as the box shows it, `captionOf` its caption.
std::optional<CustomerProblem> customerProblem(const std::function<QString(const QString &field)> &textOf,
                                               const std::function<QString(const QString &field)> &captionOf);
