// Invoices of a seller with tax data, for the e-invoice tests: a German
// company charging VAT, selling to a German business, each box filled.
#pragma once

#include "DocumentTestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace samples {

using documents::InvoiceData;
using documents::InvoiceLineRow;

inline InvoiceLineRow line(const QString &key, const QString &description, const QString &quantity,
                           const QString &price, const QString &vat = {}, const QString &unitCode = "C62")
{
    return InvoiceLineRow{key, description, "ea", quantity, price, vat, unitCode};
}

inline InvoiceData germanInvoice(const QList<InvoiceLineRow> &lines)
{
    InvoiceData d = support::sampleInvoice(lines);
    d.p1 = support::sampleLogo();
    d.txtComp = {"7", "Varnello Werkzeuge GmbH", "Anna Schmidt", "Hafenstraße 12", "",
                 "20457 Hamburg", "+49 40 123456", "Deutschland", "Vielen Dank für Ihren Auftrag.", "", ""};
    d.txtShip = {"Baumarkt Süd KG", "Wareneingang", "Lagerweg 3", "", "München"};
    d.shipDetails = {"", "80331", "", "Deutschland"};
    d.TxtCust = {"Baumarkt Süd KG", "Buchhaltung", "Postfach 1234", "", "München"};
    d.custDetails = {"", "80333", "+49 89 555", "Deutschland"};
    d.txtTerms = "30 Tage netto";
    d.sellerTax = {"S", "DE", "EUR", "19", "DE123456789", "12/345/67890", "DE89370400440532013000",
                   "COBADEFFXXX", "rechnung@varnello.example", ""};
    d.invoiceTax.dueDate = "04-13-2024";
    d.invoiceTax.buyerReference = "04011000-12345-34";
    d.invoiceTax.buyerVatId = "DE987654321";
    d.invoiceTax.buyerEmail = "einkauf@baumarkt-sued.example";
    d.invoiceTax.buyerCountryCode = "DE";
    d.invoiceTax.shipCountryCode = "DE";
    return d;
}

// The validator's verdict on files checked in one call: the FAIL lines of
// each file (by its path), or the reason it could not run.
struct Verdict {
    int exitCode = -1;
    QString output;
    QStringList failsOf(const QString &path) const
    {
        QStringList fails;
        for (const QString &l : output.split('\n'))
            if (l.startsWith(QStringLiteral("FAIL ") + path + ':'))
                fails.append(l);
        return fails;
    }
};

// Exit code 2, as the validator answers for a tool it lacks, also when the
// validator itself is not there: it lives beside the project, not in it.
inline Verdict validate(const QStringList &files, bool xrechnung = false)
{
    if (!QFileInfo(QStringLiteral(EINVOICE_VALIDATE)).isExecutable())
        return {2, QStringLiteral("there is no validator at %1").arg(QStringLiteral(EINVOICE_VALIDATE))};
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments;
    if (xrechnung)
        arguments << "--xrechnung";
    run.start(QStringLiteral(EINVOICE_VALIDATE), arguments + files);
    if (!run.waitForFinished(600000))
        return {-1, QStringLiteral("the validator did not finish: ") + run.errorString()};
    return {run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1, QString::fromUtf8(run.readAll())};
}

} // namespace samples
