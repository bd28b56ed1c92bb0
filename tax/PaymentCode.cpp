/*
 * Checks a payment request, writes it out as the text of a payment code, and draws such text as a
 * QR image. epcPayload cleans and tests the values before it joins them, and gives nothing when
 * one fails. qrSymbol takes the payload as plain bytes and knows nothing of its elements.
 */
#include "PaymentCode.h"

#include "ControlCharacters.h"
#include "TaxCodes.h"

#include <NumberPattern.h>

#include <qrencode.h>

#include <memory>

namespace tax {
namespace {

constexpr int nameLimit = 70;
constexpr int remittanceLimit = 140;
constexpr int payloadLimit = 331;
constexpr int quietZone = 4;

} // namespace

std::optional<QByteArray> epcPayload(const PaymentRequest &request)
{
    const QString iban = compactIban(request.iban);
    const QString name = request.beneficiary.trimmed();
    const QString remittance = request.remittance.trimmed();
    const QString bic = request.bic.trimmed();
    // Rounded before the range test, so 0.004 becomes 0.00 and is refused rather than printed as
    // "EUR0.00".
    const double amount = records::roundToDecimals(request.amountEur, 2);
    // ibanProblem accepts an empty IBAN as not given, so emptiness is tested here as well; an
    // empty BIC may pass.
    if (iban.isEmpty() || ibanProblem(iban, QString()) || bicProblem(bic, QString()))
        return std::nullopt;
    if (name.isEmpty() || name.size() > nameLimit || remittance.size() > remittanceLimit || hasControlCharacter(name)
        || hasControlCharacter(remittance))
        return std::nullopt;
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(amount >= 0.01 && amount <= 999999999.99))
        return std::nullopt;

    QStringList elements = {QStringLiteral("BCD"),
                            QStringLiteral("002"),
                            QStringLiteral("1"),
                            QStringLiteral("SCT"),
                            bic,
                            name,
                            iban,
                            QStringLiteral("EUR") + QString::number(amount, 'f', 2),
                            QString(),
                            QString(),
                            remittance};
    // The last element given ends the code: no empty elements and no line break after it.
    while (elements.last().isEmpty())
        elements.removeLast();
    const QByteArray payload = elements.join(u'\n').toUtf8();
    // The limit counts bytes after encoding: a name of 70 "ü" takes 140 of them.
    if (payload.size() > payloadLimit)
        return std::nullopt;
    return payload;
}

QImage qrSymbol(const QByteArray &payload)
{
    if (payload.isEmpty())
        return {};
    const std::unique_ptr<QRcode, void (*)(QRcode *)> code(
        QRcode_encodeData(int(payload.size()), reinterpret_cast<const unsigned char *>(payload.constData()), 0,
                          QR_ECLEVEL_M),
        QRcode_free);
    if (!code)
        return {};
    const int modules = code->width;
    // The quiet zone stands on both sides: a symbol of 21 modules gives an image 29 pixels wide.
    const int side = modules + 2 * quietZone;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < modules; ++y) {
        uchar *row = image.scanLine(y + quietZone);
        for (int x = 0; x < modules; ++x) {
            // Only the lowest bit tells black from white; the library keeps other facts about the
            // module in the higher bits.
            if (code->data[y * modules + x] & 1)
                row[x + quietZone] = 0;
        }
    }
    return image;
}

} // namespace tax
