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
#include <QXmlStreamWriter>

#include <exception>
#include <string>
#include <vector>

namespace einvoice {

namespace {

constexpr const char *AttachmentName = "factur-x.xml";

std::optional<QByteArray> fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return std::nullopt;
}

// A text entry of the Info dictionary as UTF-8; empty when it is missing.
QString infoText(QPDFObjectHandle info, const char *key)
{
    QPDFObjectHandle value = info.getKey(key);
    return value.isString() ? QString::fromStdString(value.getUTF8Value()) : QString();
}

// A PDF date (D:YYYYMMDDHHmmSS and Z or +HH'mm') in the XMP form
// (YYYY-MM-DDTHH:mm:SS+HH:mm), the same instant: PDF/A wants Info and XMP to
// agree. Empty when it is not a date.
QString xmpDate(const QString &pdfDate)
{
    static const QRegularExpression form(QStringLiteral(
        "^D:(\\d{4})(\\d{2})?(\\d{2})?(\\d{2})?(\\d{2})?(\\d{2})?(?:(Z)|([+-])(\\d{2})'?(\\d{2})?'?)?$"));
    const QRegularExpressionMatch m = form.match(pdfDate);
    if (!m.hasMatch())
        return {};
    auto part = [&m](int n, const char *missing) {
        return m.captured(n).isEmpty() ? QString::fromLatin1(missing) : m.captured(n);
    };
    QString date = QStringLiteral("%1-%2-%3T%4:%5:%6")
                       .arg(m.captured(1), part(2, "01"), part(3, "01"), part(4, "00"), part(5, "00"), part(6, "00"));
    if (!m.captured(7).isEmpty())
        date += QLatin1Char('Z');
    else if (!m.captured(8).isEmpty())
        date += QStringLiteral("%1%2:%3").arg(m.captured(8), m.captured(9), part(10, "00"));
    return date;
}

const QString Rdf = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
const QString FacturX = QStringLiteral("urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#");
const QString PdfaSchema = QStringLiteral("http://www.aiim.org/pdfa/ns/schema#");
const QString PdfaProperty = QStringLiteral("http://www.aiim.org/pdfa/ns/property#");

// One rdf:Description of the packet, its properties in the namespace `ns`.
class Description {
public:
    Description(QXmlStreamWriter &w, const QString &ns, const QString &prefix) : w(w), ns(ns)
    {
        w.writeStartElement(Rdf, QStringLiteral("Description"));
        w.writeNamespace(ns, prefix);
        w.writeAttribute(Rdf, QStringLiteral("about"), QString());
    }
    ~Description() { w.writeEndElement(); }
    void text(const QString &name, const QString &value)
    {
        if (!value.isEmpty())
            w.writeTextElement(ns, name, value);
    }
    // A property whose value is a list: rdf:Alt (a text in languages), rdf:Seq.
    void listed(const QString &name, const QString &list, const QString &value)
    {
        if (value.isEmpty())
            return;
        w.writeStartElement(ns, name);
        w.writeStartElement(Rdf, list);
        w.writeStartElement(Rdf, QStringLiteral("li"));
        if (list == u"Alt")
            w.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("x-default"));
        w.writeCharacters(value);
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndElement();
    }

private:
    QXmlStreamWriter &w;
    QString ns;
};

// The extension schema that declares the fx: properties: a PDF/A reader
// refuses properties of a namespace it is not told about.
void facturXSchema(QXmlStreamWriter &w)
{
    const QString extension = QStringLiteral("http://www.aiim.org/pdfa/ns/extension/");
    w.writeStartElement(Rdf, QStringLiteral("Description"));
    w.writeNamespace(extension, QStringLiteral("pdfaExtension"));
    w.writeNamespace(PdfaSchema, QStringLiteral("pdfaSchema"));
    w.writeNamespace(PdfaProperty, QStringLiteral("pdfaProperty"));
    w.writeAttribute(Rdf, QStringLiteral("about"), QString());
    w.writeStartElement(extension, QStringLiteral("schemas"));
    w.writeStartElement(Rdf, QStringLiteral("Bag"));
    w.writeStartElement(Rdf, QStringLiteral("li"));
    w.writeAttribute(Rdf, QStringLiteral("parseType"), QStringLiteral("Resource"));
    w.writeTextElement(PdfaSchema, QStringLiteral("schema"), QStringLiteral("Factur-X PDFA Extension Schema"));
    w.writeTextElement(PdfaSchema, QStringLiteral("namespaceURI"), FacturX);
    w.writeTextElement(PdfaSchema, QStringLiteral("prefix"), QStringLiteral("fx"));
    w.writeStartElement(PdfaSchema, QStringLiteral("property"));
    w.writeStartElement(Rdf, QStringLiteral("Seq"));
    const QList<QPair<QString, QString>> properties{
        {"DocumentFileName", "The name of the embedded XML document"},
        {"DocumentType", "The type of the hybrid document in capital letters, e.g. INVOICE or ORDER"},
        {"Version", "The actual version of the standard applying to the embedded XML document"},
        {"ConformanceLevel", "The conformance level of the embedded XML document"}};
    for (const auto &[name, description] : properties) {
        w.writeStartElement(Rdf, QStringLiteral("li"));
        w.writeAttribute(Rdf, QStringLiteral("parseType"), QStringLiteral("Resource"));
        w.writeTextElement(PdfaProperty, QStringLiteral("name"), name);
        w.writeTextElement(PdfaProperty, QStringLiteral("valueType"), QStringLiteral("Text"));
        w.writeTextElement(PdfaProperty, QStringLiteral("category"), QStringLiteral("external"));
        w.writeTextElement(PdfaProperty, QStringLiteral("description"), description);
        w.writeEndElement();
    }
    for (int i = 0; i < 5; ++i) // Seq, property, li, Bag, schemas
        w.writeEndElement();
    w.writeEndElement(); // Description
}

// The XMP packet of the finished file: PDF/A-3 B, the document's own entries
// as its Info dictionary has them, and the Factur-X properties.
QByteArray xmpPacket(QPDFObjectHandle info)
{
    QByteArray packet;
    QXmlStreamWriter w(&packet);
    w.setAutoFormatting(true);
    w.writeProcessingInstruction(QStringLiteral("xpacket"),
                                 QStringLiteral("begin=\"%1\" id=\"W5M0MpCehiHzreSzNTczkc9d\"").arg(QChar(0xFEFF)));
    // Declared before the element they name, so it takes their prefixes.
    w.writeNamespace(QStringLiteral("adobe:ns:meta/"), QStringLiteral("x"));
    w.writeNamespace(Rdf, QStringLiteral("rdf"));
    w.writeStartElement(QStringLiteral("adobe:ns:meta/"), QStringLiteral("xmpmeta"));
    w.writeStartElement(Rdf, QStringLiteral("RDF"));
    {
        Description id(w, QStringLiteral("http://www.aiim.org/pdfa/ns/id/"), QStringLiteral("pdfaid"));
        id.text(QStringLiteral("part"), QStringLiteral("3"));
        id.text(QStringLiteral("conformance"), QStringLiteral("B"));
    }
    {
        Description dc(w, QStringLiteral("http://purl.org/dc/elements/1.1/"), QStringLiteral("dc"));
        dc.listed(QStringLiteral("title"), QStringLiteral("Alt"), infoText(info, "/Title"));
        dc.listed(QStringLiteral("creator"), QStringLiteral("Seq"), infoText(info, "/Author"));
        dc.listed(QStringLiteral("description"), QStringLiteral("Alt"), infoText(info, "/Subject"));
    }
    {
        Description xmp(w, QStringLiteral("http://ns.adobe.com/xap/1.0/"), QStringLiteral("xmp"));
        xmp.text(QStringLiteral("CreatorTool"), infoText(info, "/Creator"));
        xmp.text(QStringLiteral("CreateDate"), xmpDate(infoText(info, "/CreationDate")));
        xmp.text(QStringLiteral("ModifyDate"), xmpDate(infoText(info, "/ModDate")));
    }
    {
        Description pdf(w, QStringLiteral("http://ns.adobe.com/pdf/1.3/"), QStringLiteral("pdf"));
        pdf.text(QStringLiteral("Producer"), infoText(info, "/Producer"));
        pdf.text(QStringLiteral("Keywords"), infoText(info, "/Keywords"));
    }
    {
        Description fx(w, FacturX, QStringLiteral("fx"));
        fx.text(QStringLiteral("DocumentType"), QStringLiteral("INVOICE"));
        fx.text(QStringLiteral("DocumentFileName"), QString::fromLatin1(AttachmentName));
        fx.text(QStringLiteral("Version"), QStringLiteral("1.0"));
        fx.text(QStringLiteral("ConformanceLevel"), QStringLiteral("EN 16931"));
    }
    facturXSchema(w);
    w.writeEndElement(); // RDF
    w.writeEndElement(); // xmpmeta
    w.writeProcessingInstruction(QStringLiteral("xpacket"), QStringLiteral("end=\"w\""));
    return packet;
}

void finish(QPDF &pdf, const QByteArray &ciiXml)
{
    QPDFObjectHandle root = pdf.getRoot();
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    if (!info.isDictionary()) {
        info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        pdf.getTrailer().replaceKey("/Info", info);
    }

    // The attachment and the modification are dated as the document: a file
    // written twice from the same page and XML is the same file.
    std::string date = infoText(info, "/CreationDate").toStdString();
    if (date.empty()) {
        date = QUtil::qpdf_time_to_pdf_time(QUtil::get_current_qpdf_time());
        info.replaceKey("/CreationDate", QPDFObjectHandle::newString(date));
    }
    if (!info.getKey("/ModDate").isString())
        info.replaceKey("/ModDate", QPDFObjectHandle::newString(date));
    auto stream = QPDFEFStreamObjectHelper::createEFStream(pdf, ciiXml.toStdString());
    stream.setSubtype("text/xml").setModDate(date);
    auto attachment = QPDFFileSpecObjectHelper::createFileSpec(pdf, AttachmentName, stream);
    attachment.setDescription("The invoice as a Cross Industry Invoice (EN 16931)");
    attachment.getObjectHandle().replaceKey("/AFRelationship", QPDFObjectHandle::newName("/Alternative"));
    QPDFEmbeddedFileDocumentHelper(pdf).replaceEmbeddedFile(AttachmentName, attachment);
    root.replaceKey("/AF", QPDFObjectHandle::newArray({attachment.getObjectHandle()}));

    QPDFObjectHandle metadata = pdf.newStream(xmpPacket(info).toStdString());
    metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    metadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
    root.replaceKey("/Metadata", metadata);
}

} // namespace

std::optional<QByteArray> facturXPdf(const QByteArray &archivalPdf, const QByteArray &ciiXml, QString *error)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // The page comes from our own writer: a file that needs repairing is
        // not the one it wrote, and is refused rather than guessed at.
        pdf.setAttemptRecovery(false);
        pdf.processMemoryFile("invoice.pdf", archivalPdf.constData(), size_t(archivalPdf.size()));
        // PDF/A colours are those of an ICC profile the file carries: Qt's
        // archival form brings sRGB, kept as it is.
        bool hasProfile = false;
        QPDFObjectHandle intents = pdf.getRoot().getKey("/OutputIntents");
        for (QPDFObjectHandle intent : intents.isArray() ? intents.getArrayAsVector() : std::vector<QPDFObjectHandle>())
            hasProfile = hasProfile || (intent.isDictionary() && intent.getKey("/DestOutputProfile").isStream());
        if (!hasProfile)
            return fail(error, QStringLiteral("The PDF has no output intent: it was not written for archiving"));

        finish(pdf, ciiXml);

        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.setQDFMode(false);
        writer.setObjectStreamMode(qpdf_o_disable);
        writer.setNewlineBeforeEndstream(true);
        writer.setDeterministicID(true);
        // PDF/A-3 is built on PDF 1.7 (Qt's header says 1.4, for PDF/A-1).
        writer.setMinimumPDFVersion("1.7");
        writer.write();
        std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char *>(out->getBuffer()), qsizetype(out->getSize()));
    } catch (const std::exception &e) {
        return fail(error, QStringLiteral("The PDF cannot be read: %1").arg(QString::fromStdString(e.what())));
    }
}

} // namespace einvoice
