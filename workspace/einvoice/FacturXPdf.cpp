/*
 * Combines a finished archival PDF with the invoice XML into a single hybrid PDF, entirely in
 * memory. facturXPdf parses the input and checks it, finish changes the parsed objects in place,
 * and a writer then serialises them to new bytes. The Info dictionary is the common source: finish
 * completes its dates first, and xmpPacket copies its entries into the metadata, so the two agree
 * on them. Errors raised by qpdf as exceptions are turned into an empty result with a text.
 */
#include "FacturXPdf.h"

// qpdf's headers warn unless told which of its pointer types the code uses: none.
#define POINTERHOLDER_TRANSITION 4

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <QRegularExpression>

#include <exception>
#include <string>

namespace einvoice {

namespace {

// The XMP packet repeats this name as a literal in fx:DocumentFileName; change both together, or
// readers look for an attachment that is not there.
constexpr const char *AttachmentName = "factur-x.xml";

// Returns the empty result itself, so a caller can report and leave in one statement. A null error
// pointer is allowed and drops the message.
std::optional<QByteArray> fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return std::nullopt;
}

// A text entry of the Info dictionary as UTF-8; empty when it is missing.
QString infoText(QPDFObjectHandle info, const char *key)
{
    // qpdf gives a null object for an absent key, so a missing entry and one of another type both
    // fail the string test and come back empty.
    QPDFObjectHandle value = info.getKey(key);
    return value.isString() ? QString::fromStdString(value.getUTF8Value()) : QString();
}

// A PDF date (D:YYYYMMDDHHmmSS and Z or +HH'mm') in the XMP form
// (YYYY-MM-DDTHH:mm:SS+HH:mm), the same instant: PDF/A wants Info and XMP to
// agree. Empty when it is not a date.
QString xmpDate(const QString &pdfDate)
{
    // Groups 1 to 6 are year to second, 7 is the Z, 8 the sign of the offset, 9 and 10 its hours
    // and minutes. Only the year is required. For example D:20240305143000+01'00' becomes
    // 2024-03-05T14:30:00+01:00.
    static const QRegularExpression form(
        QStringLiteral("^D:(\\d{4})(\\d{2})?(\\d{2})?(\\d{2})?(\\d{2})?(\\d{2})?(?:(Z)|([+-])(\\d{2})'?(\\d{2})?'?)?$"));
    const QRegularExpressionMatch m = form.match(pdfDate);
    if (!m.hasMatch())
        return {};
    // A group that took no part in the match is captured as empty and gets the given default, so
    // D:2024 becomes 2024-01-01T00:00:00.
    auto part = [&m](int n, const char *missing) {
        return m.captured(n).isEmpty() ? QString::fromLatin1(missing) : m.captured(n);
    };
    QString date = QStringLiteral("%1-%2-%3T%4:%5:%6")
                       .arg(m.captured(1), part(2, "01"), part(3, "01"), part(4, "00"), part(5, "00"), part(6, "00"));
    // A date without a zone stays without one, since its offset is unknown. An offset of hours
    // alone gets zero minutes: -05 becomes -05:00.
    if (!m.captured(7).isEmpty())
        date += QLatin1Char('Z');
    else if (!m.captured(8).isEmpty())
        date += QStringLiteral("%1%2:%3").arg(m.captured(8), m.captured(9), part(10, "00"));
    return date;
}

// The XMP packet of the finished file: PDF/A-3 B, the document's own entries
// as its Info dictionary has them, and the Factur-X properties with the
// extension schema that declares them (a PDF/A reader refuses properties of
// a namespace it is not told about).
QByteArray xmpPacket(QPDFObjectHandle info)
{
    QString description;
    // Empty values add no element, so a missing Info entry has no empty counterpart in the XMP.
    // The escaping keeps characters such as & or < in a title or name from breaking the XML.
    auto add = [&description](const QString &element, const QString &value) {
        if (!value.isEmpty())
            description += QStringLiteral("   %1\n").arg(element.arg(value.toHtmlEscaped()));
    };
    add(QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>"),
        infoText(info, "/Title") + "x");
    add(QStringLiteral("<dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq></dc:creator>"), infoText(info, "/Author"));
    add(QStringLiteral("<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:description>"),
        infoText(info, "/Subject"));
    add(QStringLiteral("<xmp:CreatorTool>%1</xmp:CreatorTool>"), infoText(info, "/Creator"));
    // A date that cannot be parsed comes back empty from xmpDate, and add then leaves the element
    // out.
    add(QStringLiteral("<xmp:CreateDate>%1</xmp:CreateDate>"), xmpDate(infoText(info, "/CreationDate")));
    add(QStringLiteral("<xmp:ModifyDate>%1</xmp:ModifyDate>"), xmpDate(infoText(info, "/ModDate")));
    add(QStringLiteral("<pdf:Producer>%1</pdf:Producer>"), infoText(info, "/Producer"));
    add(QStringLiteral("<pdf:Keywords>%1</pdf:Keywords>"), infoText(info, "/Keywords"));

    // Builds the declaration of one fx property. The four names passed in below must match the fx
    // elements written in the packet, as an undeclared one fails PDF/A validation.
    auto property = [](const char *name, const char *text) {
        return QStringLiteral("       <rdf:li rdf:parseType=\"Resource\">\n"
                              "        <pdfaProperty:name>%1</pdfaProperty:name>\n"
                              "        <pdfaProperty:valueType>Text</pdfaProperty:valueType>\n"
                              "        <pdfaProperty:category>external</pdfaProperty:category>\n"
                              "        <pdfaProperty:description>%2</pdfaProperty:description>\n"
                              "       </rdf:li>\n")
            .arg(QLatin1String(name), QLatin1String(text));
    };
    // All three texts go in through one arg call, which replaces the markers in a single pass.
    // With chained calls, a literal %2 inside an invoice's subject would be taken for a marker and
    // filled with the property list. The third text is the byte order mark that the xpacket header
    // carries in its begin attribute.
    const QString packet =
        QStringLiteral("<?xpacket begin=\"%3\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                       "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                       " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                       "  <rdf:Description rdf:about=\"\"\n"
                       "    xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"\n"
                       "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
                       "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
                       "    xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
                       "   <pdfaid:part>3</pdfaid:part>\n"
                       "   <pdfaid:conformance>B</pdfaid:conformance>\n"
                       "%1"
                       "  </rdf:Description>\n"
                       "  <rdf:Description rdf:about=\"\" xmlns:fx=\"urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#\">\n"
                       "   <fx:DocumentType>INVOICE</fx:DocumentType>\n"
                       "   <fx:DocumentFileName>factur-x.xml</fx:DocumentFileName>\n"
                       "   <fx:Version>1.0</fx:Version>\n"
                       "   <fx:ConformanceLevel>EN 16931</fx:ConformanceLevel>\n"
                       "  </rdf:Description>\n"
                       "  <rdf:Description rdf:about=\"\"\n"
                       "    xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\"\n"
                       "    xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\"\n"
                       "    xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\n"
                       "   <pdfaExtension:schemas>\n"
                       "    <rdf:Bag>\n"
                       "     <rdf:li rdf:parseType=\"Resource\">\n"
                       "      <pdfaSchema:schema>Factur-X PDFA Extension Schema</pdfaSchema:schema>\n"
                       "      <pdfaSchema:namespaceURI>urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#</pdfaSchema:namespaceURI>\n"
                       "      <pdfaSchema:prefix>fx</pdfaSchema:prefix>\n"
                       "      <pdfaSchema:property>\n"
                       "       <rdf:Seq>\n"
                       "%2"
                       "       </rdf:Seq>\n"
                       "      </pdfaSchema:property>\n"
                       "     </rdf:li>\n"
                       "    </rdf:Bag>\n"
                       "   </pdfaExtension:schemas>\n"
                       "  </rdf:Description>\n"
                       " </rdf:RDF>\n"
                       "</x:xmpmeta>\n"
                       "<?xpacket end=\"w\"?>")
            .arg(description,
                 property("DocumentFileName", "The name of the embedded XML document")
                     + property("DocumentType", "The type of the hybrid document in capital letters, e.g. INVOICE or ORDER")
                     + property("Version", "The actual version of the standard applying to the embedded XML document")
                     + property("ConformanceLevel", "The conformance level of the embedded XML document"),
                 QString(QChar(0xFEFF)));
    return packet.toUtf8();
}

// Adds the attachment, its links and the metadata to the open document. The order matters: the
// dates must be settled in Info before the attachment is stamped and before xmpPacket reads them.
void finish(QPDF &pdf, const QByteArray &ciiXml)
{
    QPDFObjectHandle root = pdf.getRoot();
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    // A document without an Info dictionary gets an empty one. It is made indirect because the
    // trailer must refer to Info by reference, and the handle shares the object, so the keys set
    // below end up in the file.
    if (!info.isDictionary()) {
        info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        pdf.getTrailer().replaceKey("/Info", info);
    }

    // The attachment and the modification are dated as the document: a file
    // written twice from the same page and XML is the same file.
    std::string date = infoText(info, "/CreationDate").toStdString();
    // The clock is used only when the document has no creation date; the value is stored in Info
    // so that the XMP shows the same time.
    if (date.empty()) {
        date = QUtil::qpdf_time_to_pdf_time(QUtil::get_current_qpdf_time());
        info.replaceKey("/CreationDate", QPDFObjectHandle::newString(date));
    }
    if (!info.getKey("/ModDate").isString())
        info.replaceKey("/ModDate", QPDFObjectHandle::newString(date));
    auto stream = QPDFEFStreamObjectHelper::createEFStream(pdf, ciiXml.toStdString());
    // The attachment takes the creation date even when Info has a different modification date.
    stream.setSubtype("text/xml").setModDate(date);
    auto spec = QPDFFileSpecObjectHelper::createFileSpec(pdf, AttachmentName, stream);
    spec.setDescription("The invoice as a Cross Industry Invoice (EN 16931)");
    // Declares the XML to be another representation of the same invoice that the page shows, not
    // source data or a supplement.
    spec.getObjectHandle().replaceKey("/AFRelationship", QPDFObjectHandle::newName("/Alternative"));
    // The attachment is registered twice from one file specification: here in the embedded files
    // tree, where viewers list attachments, and next in the catalog's /AF array, which PDF/A-3
    // needs to associate it with the document. An entry of the same name is replaced, not doubled.
    QPDFEmbeddedFileDocumentHelper(pdf).replaceEmbeddedFile(AttachmentName, spec);
    root.replaceKey("/AF", QPDFObjectHandle::newArray({spec.getObjectHandle()}));

    // Built last, from the completed Info. Setting the catalog key replaces the packet the PDF
    // came with, which knows nothing of the Factur-X properties.
    QPDFObjectHandle metadata = pdf.newStream(xmpPacket(info).toStdString());
    metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    metadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
    root.replaceKey("/Metadata", metadata);
}

} // namespace

// Returns the new PDF, or nothing with the reason in error. The input bytes are left unchanged.
std::optional<QByteArray> facturXPdf(const QByteArray &archivalPdf, const QByteArray &ciiXml, QString *error)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // The page comes from our own writer: a file that needs repairing is
        // not the one it wrote, and is refused rather than guessed at.
        pdf.setAttemptRecovery(false);
        // qpdf reads from this buffer without copying it, so archivalPdf has to stay alive until
        // the writer is done. The name given here only labels qpdf's error messages.
        pdf.processMemoryFile("invoice.pdf", archivalPdf.constData(), size_t(archivalPdf.size()));
        // The output intent states the colour conditions PDF/A relies on. It is the one mark of
        // the archival form tested here; an absent or empty array is refused before anything is
        // changed.
        QPDFObjectHandle intents = pdf.getRoot().getKey("/OutputIntents");
        if (!intents.isArray() || intents.getArrayNItems() == 0)
            return fail(error, QStringLiteral("The PDF has no output intent: it was not written for archiving"));

        finish(pdf, ciiXml);

        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.setQDFMode(false);
        // Objects are written individually instead of packed into compressed object streams.
        writer.setObjectStreamMode(qpdf_o_disable);
        // PDF/A requires an end of line before each endstream keyword, which qpdf does not add by
        // default.
        writer.setNewlineBeforeEndstream(true);

        // PDF/A-3 stands on PDF 1.7, whose attachment keys (/AF) the file now uses.
        writer.setMinimumPDFVersion("1.7");
        // The memory output has to be chosen before this call, and the buffer can be fetched only
        // after it.
        writer.write();
        std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
        // The bytes are copied into the result, because the buffer is released when this function
        // returns.
        return QByteArray(reinterpret_cast<const char *>(out->getBuffer()), qsizetype(out->getSize()));
    } catch (const std::exception &e) {
        return fail(error, QStringLiteral("The PDF cannot be read: %1").arg(QString::fromStdString(e.what())));
    }
}

} // namespace einvoice
