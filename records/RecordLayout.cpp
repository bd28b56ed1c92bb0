/*
 * Builds, once per process, the table of record layouts and answers lookups in it by file name,
 * field name and key number. A builder function per file lists the fields by byte offset and
 * width, then derives the keys from those fields by name, so a key segment covers a whole field.
 * In each layout the fields adjoin without gaps and end exactly at the record length. The position
 * of a key in its list is the number callers pass, and key order, segments, lengths and flags all
 * enter the signature, so changing one of them makes existing files fail the match.
 */
#include "RecordLayout.h"

#include <algorithm>
#include <cctype>

namespace records {

// These words become part of signature(), so renaming one changes the signature of every layout
// that has a key segment of that type.
const char *fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::String:
        return "STRING";
    case FieldType::Integer:
        return "INTEGER";
    case FieldType::Float:
        return "FLOAT";
    case FieldType::Date:
        return "DATE";
    }
    // Reached only by a value outside the enumerators, such as a cast from a number. The switch
    // has no default label, so compilers can warn when a new enumerator is left out.
    return "?";
}

static bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters of b as a has, and
    // a shorter b would be read past its end. The characters pass as unsigned char since
    // std::tolower is undefined for negative values other than EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

int RecordLayout::fieldIndex(std::string_view name) const
{
    // A linear search in declaration order; were two names to differ only in case, the earlier
    // field would win.
    for (size_t i = 0; i < fields.size(); ++i)
        if (equalsIgnoringCase(fields[i].name, name))
            return int(i);
    return -1;
}

std::string RecordLayout::keyDescription(int key) const
{
    std::string text;
    // A key number out of range, negative ones included since they become huge as size_t, throws
    // std::out_of_range here.
    for (const SegmentDef &segment : keys.at(size_t(key)).segments) {
        if (!text.empty())
            text += " + ";
        // A segment stores no field name, so the field is found again by its starting offset. Key
        // 0 of InvLin.dat has segments at 0 and 30, which gives "InvNo + ItemLineNum".
        for (const FieldDef &field : fields)
            if (field.offset == segment.offset) {
                text += field.name;
                break;
            }
    }
    return text;
}

// For Product.dat this yields
// length=209;page=1024;key0:unique,mod,1/30/STRING;key1:dup,mod,31/60/STRING. Field names, the
// table name and fields outside the keys do not appear, so part of a Spare field can be given a
// name without changing the signature, while a changed record length or key cannot go unnoticed.
std::string RecordLayout::signature() const
{
    std::string text = "length=" + std::to_string(recordLength) + ";page=" + std::to_string(pageSize);
    for (size_t k = 0; k < keys.size(); ++k) {
        const KeyDef &key = keys[k];
        text += ";key" + std::to_string(k) + (key.duplicates ? ":dup" : ":unique")
            + (key.modifiable ? ",mod" : ",fixed") + (key.blanksRepeat ? ",null" : ""); // the first format's name
        // Offsets are written 1-based: the InvNo segment at offset 0 reads 1/30/STRING.
        for (const SegmentDef &s : key.segments)
            text += "," + std::to_string(s.offset + 1) + "/" + std::to_string(s.length) + "/" + fieldTypeName(s.type);
    }
    return text;
}

namespace {

using T = FieldType;

SegmentDef seg(const RecordLayout &layout, const char *field)
{
    // A misspelled name gives index -1, which as size_t lies beyond any vector, so at() throws
    // while the layouts are being built instead of letting a wrong key through.
    const FieldDef &f = layout.fields.at(size_t(layout.fieldIndex(field)));
    return {f.offset, f.width, f.type};
}

// Needs a layout whose fields are already filled in, because seg looks the names up there. The
// order of the names is the order of the segments, and so decides which field leads the key. The
// modifiable flag keeps its default, true, for all keys made here.
KeyDef key(const RecordLayout &layout, std::initializer_list<const char *> fields, bool duplicates,
           bool blanksRepeat = false)
{
    KeyDef k;
    for (const char *f : fields)
        k.segments.push_back(seg(layout, f));
    k.duplicates = duplicates;
    k.blanksRepeat = blanksRepeat;
    return k;
}

RecordLayout product()
{
    // The values are positional and follow the member order of RecordLayout: file name, table,
    // record length, page size, fields, keys. The last field ends at 121 + 88 = 209, the record
    // length; a field carved out of Spare must shorten it by the same width.
    RecordLayout l{"Product.dat",
                   "Product",
                   209,
                   1024,
                   {
                       {"ProductKey", 0, 30, T::String},
                       {"ProductDescription", 30, 60, T::String},
                       {"ProductUOM", 90, 10, T::String},
                       {"ProductQty", 100, 4, T::Float},
                       {"ProductCost", 104, 4, T::Float},
                       {"VatCategory", 108, 2, T::String},
                       {"VatRate", 110, 8, T::Float},
                       {"UnitCode", 118, 3, T::String},
                       {"Spare", 121, 88, T::String},
                   },
                   {}};
    // Assigned after the fields exist, since key() reads them from l. ProductKey becomes key 0 and
    // rejects duplicates; ProductDescription becomes key 1 and allows them.
    l.keys = {key(l, {"ProductKey"}, false), key(l, {"ProductDescription"}, true)};
    return l;
}

RecordLayout company()
{
    // ExemptionReason ends at 998 + 40 = 1038, the full record length, and there is no Spare
    // field, so another field would need a longer record and with it a different signature.
    RecordLayout l{"Company.dat",
                   "Company",
                   1038,
                   4096,
                   {
                       {"CompanyNumber", 0, 2, T::Integer},    {"CompanyName", 2, 30, T::String},
                       {"CompanyAttn", 32, 30, T::String},     {"CompanyAddr1", 62, 30, T::String},
                       {"CompanyAddr2", 92, 30, T::String},    {"CompanyCityStZip", 122, 30, T::String},
                       {"CompanyCountry", 152, 30, T::String}, {"CompanyPhone", 182, 15, T::String},
                       {"ImageFile", 197, 100, T::String},     {"MsgLine1", 297, 80, T::String},
                       {"MsgLine2", 377, 80, T::String},       {"MsgLine3", 457, 80, T::String},
                       {"LBL-InvNo", 537, 20, T::String},      {"LBL-Date", 557, 20, T::String},
                       {"LBL-CustNo", 577, 20, T::String},     {"LBL-Invoice", 597, 20, T::String},
                       {"LBL-PO", 617, 20, T::String},         {"LBL-ReqBy", 637, 20, T::String},
                       {"LBL-Salesp", 657, 20, T::String},     {"LBL-Terms", 677, 20, T::String},
                       {"LBL-Itemkey", 697, 20, T::String},    {"LBL-ItemDate", 717, 20, T::String},
                       {"LBL-ItemDesc", 737, 20, T::String},   {"LBL-ItemQty", 757, 20, T::String},
                       {"LBL-ItemUnit", 777, 20, T::String},   {"LBL-ItemPrice", 797, 20, T::String},
                       {"LBL-ItemExt", 817, 20, T::String},    {"LBL-TTLDue", 837, 20, T::String},
                       {"VatScheme", 857, 1, T::String},       {"CountryCode", 858, 2, T::String},
                       {"CurrencyCode", 860, 3, T::String},    {"DefaultVatRate", 863, 8, T::Float},
                       {"VatId", 871, 20, T::String},          {"TaxNumber", 891, 18, T::String},
                       {"Iban", 909, 34, T::String},           {"Bic", 943, 11, T::String},
                       {"SellerEmail", 954, 44, T::String},    {"ExemptionReason", 998, 40, T::String},
                   },
                   {}};
    l.keys = {key(l, {"CompanyNumber"}, false), key(l, {"CompanyName"}, true), key(l, {"CompanyAddr1"}, true)};
    return l;
}

RecordLayout invoiceHeader()
{
    // Only 6 bytes are left in Spare, from 894 to 900. InvNumber is 30 bytes wide, as is InvNo in
    // the line and register layouts, so a number fits in all three unshortened.
    RecordLayout l{"InvHdr.dat",
                   "InvHdr",
                   900,
                   1024,
                   {
                       {"ShipName", 0, 40, T::String},
                       {"ShipAttn", 40, 40, T::String},
                       {"ShipAddr1", 80, 40, T::String},
                       {"ShipAddr2", 120, 40, T::String},
                       {"ShipCity", 160, 30, T::String},
                       {"ShipState", 190, 15, T::String},
                       {"ShipZip", 205, 15, T::String},
                       {"ShipPhone", 220, 15, T::String},
                       {"ShipCountry", 235, 30, T::String},
                       {"CustName", 265, 40, T::String},
                       {"CustAttn", 305, 40, T::String},
                       {"CustAddr1", 345, 40, T::String},
                       {"CustAddr2", 385, 40, T::String},
                       {"CustCity", 425, 30, T::String},
                       {"CustState", 455, 15, T::String},
                       {"CustPhone", 470, 15, T::String},
                       {"CustCountry", 485, 30, T::String},
                       {"InvNumber", 515, 30, T::String},
                       {"PONumber", 545, 30, T::String},
                       {"ReqBy", 575, 30, T::String},
                       {"Terms", 605, 30, T::String},
                       {"InvDate", 635, 4, T::Date},
                       {"JobNumber", 639, 30, T::String},
                       {"SalesPerson", 669, 30, T::String},
                       {"CustZip", 699, 15, T::String},
                       {"CustNumber", 714, 15, T::String},
                       {"DueDate", 729, 4, T::Date},
                       {"DocumentType", 733, 3, T::String},
                       {"BuyerReference", 736, 46, T::String},
                       {"BuyerVatId", 782, 20, T::String},
                       {"BuyerEmail", 802, 50, T::String},
                       {"BuyerCountryCode", 852, 2, T::String},
                       {"ShipCountryCode", 854, 2, T::String},
                       {"PrecedingInvoice", 856, 30, T::String},
                       // The date of supply, or the first day of a service period
                       // that ends on PeriodEnd (blank for a single date).
                       {"DeliveryDate", 886, 4, T::Date},
                       {"PeriodEnd", 890, 4, T::Date},
                       {"Spare", 894, 6, T::String},
                   },
                   {}};
    // Two invoices with one number would share their lines, so non-blank
    // numbers are unique; unsaved new headers all carry a blank number and
    // come first in the number order.
    l.keys = {key(l, {"ShipName"}, true), key(l, {"CustName"}, true), key(l, {"InvNumber"}, false, true),
              key(l, {"PONumber"}, true), key(l, {"InvDate"}, true),  key(l, {"JobNumber"}, true)};
    return l;
}

RecordLayout invoiceLine()
{
    RecordLayout l{"InvLin.dat",
                   "InvLin",
                   243,
                   1024,
                   {
                       {"InvNo", 0, 30, T::String},
                       {"ItemLineNum", 30, 2, T::Integer},
                       {"ItemKey", 32, 30, T::String},
                       {"ItemDesc", 62, 50, T::String},
                       {"ItemQty", 112, 4, T::Float},
                       {"UnitMeasure", 116, 10, T::String},
                       {"ItemPrice", 126, 8, T::Float},
                       {"ItemTax", 134, 8, T::Float}, // the line's VAT rate, percent
                       {"VatCategory", 142, 2, T::String},
                       {"UnitCode", 144, 3, T::String},
                       {"Spare", 147, 96, T::String},
                   },
                   {}};
    // InvNo leads, so the lines of one invoice stand together in key order, sorted by line number.
    // Deleting an invoice's lines walks this key by its first segment and relies on that.
    // Duplicates are allowed, so two lines may carry the same number.
    l.keys = {key(l, {"InvNo", "ItemLineNum"}, true)};
    return l;
}

// The register of issued invoices: when each number was first issued, and how
// (P a PDF, E an e-invoice, M mailed).
RecordLayout invoiceNumber()
{
    RecordLayout l{"InvNum.dat",
                   "InvNum",
                   60,
                   1024,
                   {
                       {"InvNo", 0, 30, T::String},
                       {"IssuedOn", 30, 4, T::Date},
                       {"IssuedAs", 34, 1, T::String},
                       {"Spare", 35, 25, T::String},
                   },
                   {}};
    // Unlike the header's InvNumber key, this one does not set blanksRepeat, so a blank number
    // gets no exemption from uniqueness.
    l.keys = {key(l, {"InvNo"}, false)};
    return l;
}

// The customers, whose addresses and tax data a header copies; the widths are
// the header's where it has the same field, so copying loses nothing.
RecordLayout customer()
{
    // The file is Customer.dat but the table is Customers; layoutForFile compares the file name
    // only.
    RecordLayout l{"Customer.dat",
                   "Customers",
                   800,
                   1024,
                   {
                       {"CustNumber", 0, 15, T::String},
                       {"CustName", 15, 40, T::String},
                       {"CustAttn", 55, 40, T::String},
                       {"CustAddr1", 95, 40, T::String},
                       {"CustAddr2", 135, 40, T::String},
                       {"CustCity", 175, 30, T::String},
                       {"CustState", 205, 15, T::String},
                       {"CustZip", 220, 15, T::String},
                       {"CustPhone", 235, 15, T::String},
                       {"CustCountry", 250, 30, T::String},
                       {"CountryCode", 280, 2, T::String},
                       {"VatId", 282, 20, T::String},
                       {"Email", 302, 50, T::String},
                       {"BuyerReference", 352, 46, T::String},
                       // Room for the buyer's legal and electronic identifiers, and more.
                       {"Spare", 398, 402, T::String},
                   },
                   {}};
    l.keys = {key(l, {"CustNumber"}, false), key(l, {"CustName"}, true)};
    return l;
}

// The company's settings that Company.dat has no room for, one record per
// company; a company without one prints and exports as before.
RecordLayout companyExtension()
{
    RecordLayout l{"CompExt.dat",
                   "CompExt",
                   640,
                   1024,
                   {
                       {"CompanyNumber", 0, 2, T::Integer},
                       {"LegalName", 2, 100, T::String},       // the full name, for the letterhead and the e-invoice
                       {"InvoiceLanguage", 102, 2, T::String}, // en, de, fr, nl; blank is en
                       {"PaperSize", 104, 6, T::String},       // A4 or Letter
                       {"ExemptionText", 110, 200, T::String}, // in place of Company's 40-character reason
                       {"Spare", 310, 330, T::String},
                   },
                   {}};
    // Uniqueness of this key is what holds the file to one record per company. The field has the
    // same width and type as CompanyNumber in Company.dat.
    l.keys = {key(l, {"CompanyNumber"}, false)};
    return l;
}

} // namespace

const std::vector<RecordLayout> &allLayouts()
{
    // Built on the first call, with initialization that is thread-safe by the language rules, and
    // constant afterwards. References and pointers into the vector therefore stay valid until
    // static objects are destroyed at exit. If a builder throws, the next call tries again.
    static const std::vector<RecordLayout> layouts{product(),       company(),          invoiceHeader(), invoiceLine(),
                                                   invoiceNumber(), companyExtension(), customer()};
    return layouts;
}

// The result points into the static table, so the caller must not delete it, and must expect null
// for an unknown name. A path such as /data/PRODUCT.DAT is cut to PRODUCT.DAT and matches
// Product.dat.
const RecordLayout *layoutForFile(std::string_view path)
{
    const size_t slash = path.find_last_of('/');
    // A path ending in a slash leaves an empty name, which matches no layout.
    const std::string_view bare = slash == std::string_view::npos ? path : path.substr(slash + 1);
    for (const RecordLayout &layout : allLayouts())
        if (equalsIgnoringCase(layout.fileName, bare))
            return &layout;
    return nullptr;
}

} // namespace records
