// The EPC payment QR code of European banks (EPC069-12, version 002): the
// text a banking app reads to fill in a SEPA credit transfer.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace tax {

struct PaymentRequest {
    QString bic;          // may be empty (version 002 allows it within the EEA)
    QString beneficiary;  // the company name, at most 70 characters
    QString iban;         // compact or grouped
    double amountEur = 0; // the amount due, 0.01 to 999999999.99
    QString remittance;   // unstructured remittance text: the invoice number, at most 140
};

// The payload, UTF-8, lines separated by LF: "BCD", "002", "1" (UTF-8),
// "SCT", BIC, name, IBAN, "EUR" + amount with a point and 2 decimals, purpose
// (empty), structured reference (empty), the remittance text. The last element
// given ends the text: no line break after it, and trailing empty elements
// are left out (without a remittance text the code ends with the amount), as
// the EPC guidelines ask. The amount is rounded half away from zero to the
// cent ("EUR71.52", "EUR1000.00"); name and remittance lose blanks around them.
// None when the request cannot make a valid code: no or bad IBAN, a BIC given
// but not valid, no name, a name over 70 or a remittance over 140 characters,
// a line break or other control character in either, an amount out of range,
// or a payload over 331 bytes.
std::optional<QByteArray> epcPayload(const PaymentRequest &request);

// The QR symbol of `payload` (error correction level M, as EPC asks), one
// pixel per module with a 4-module quiet zone, black on white; a null image
// when the payload does not fit a QR code.
QImage qrSymbol(const QByteArray &payload);

} // namespace tax
