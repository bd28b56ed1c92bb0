// UN/ECE Recommendation 20 unit codes: the ones the unit choice offers, the
// others invoices use, and the code a typed unit proposes.
#include "TaxCodes.h"

#include <QHash>

namespace tax {
namespace {

// Codes invoices use besides the common ones.
const char *const otherUnitCodes[] = {
    "EA",  "PR",  "DZN", "GRO", "NAR", "NPR", "E48", "ZZ",  "SEC", "QAN", "E49", "CMT", "MMT", "DMT", "INH",
    "FOT", "YRD", "SMI", "NMI", "LM",  "CMK", "MMK", "KMK", "HAR", "ACR", "FTK", "YDK", "INK", "CMQ", "DMQ",
    "FTQ", "MLT", "CLT", "DLT", "HLT", "GLL", "GLI", "PTI", "QTI", "MGM", "KTN", "LBR", "ONZ", "STN", "LTN",
    "WTT", "KWT", "MAW", "MWH", "GWH", "WHR", "KVA", "KVR", "BLL", "KMH", "XBG", "XBO", "XCT", "XPX", "XCR",
    "XRO", "XSA", "XBE", "XTU", "XCN", "XPA", "XPL", "XBA", "XCS", "XJR", "XDR", "XEN", "XST", "XAE",
};

// Typed units and the code each proposes, compared without letter case.
const QHash<QString, QString> &unitWords()
{
    // The map is built once, on the first call, and is not changed after that, so the reference
    // handed out stays good for the whole run. Its keys must be lower case, with single blanks
    // inside and none around, because unitCodeForUnit brings the typed text to that form before it
    // looks here; a key with a capital letter would never be found.
    static const QHash<QString, QString> words = [] {
        QHash<QString, QString> map;
        const auto add = [&map](std::initializer_list<const char16_t *> spellings, const char *code) {
            // QHash::insert replaces the value of a key it already holds, so a spelling listed
            // under two codes would silently propose the later one.
            for (const char16_t *spelling : spellings)
                map.insert(QString::fromUtf16(spelling), QString::fromLatin1(code));
        };
        add({u"ea", u"each", u"pc", u"pcs", u"piece", u"pieces", u"item", u"items", u"unit", u"units", u"st", u"stk",
             u"stück", u"pce", u"x"},
            "C62");
        add({u"box", u"boxes", u"bx"}, "XBX");
        add({u"pkg", u"pack", u"package", u"packages", u"pk", u"pkt"}, "XPK");
        add({u"set", u"sets"}, "SET");
        add({u"pair", u"pairs"}, "PR");
        add({u"dozen", u"doz", u"dz"}, "DZN");
        add({u"h", u"hr", u"hrs", u"hour", u"hours", u"std", u"stunde", u"stunden"}, "HUR");
        add({u"min", u"mins", u"minute", u"minutes"}, "MIN");
        add({u"d", u"day", u"days", u"tag", u"tage"}, "DAY");
        add({u"wk", u"wks", u"week", u"weeks"}, "WEE");
        add({u"mo", u"mon", u"month", u"months", u"monat"}, "MON");
        add({u"yr", u"yrs", u"year", u"years", u"jahr"}, "ANN");
        add({u"kg", u"kgs", u"kilo", u"kilogram", u"kilograms", u"kilogramme"}, "KGM");
        add({u"g", u"gr", u"gram", u"grams", u"gramme"}, "GRM");
        add({u"t", u"tonne", u"tonnes"}, "TNE");
        add({u"m", u"metre", u"metres", u"meter", u"meters"}, "MTR");
        add({u"km", u"kilometre", u"kilometres", u"kilometer", u"kilometers"}, "KMT");
        add({u"cm"}, "CMT");
        add({u"mm"}, "MMT");
        // A spelling with a blank inside can match however it is spaced, because the typed text
        // has its runs of blanks collapsed first.
        add({u"m2", u"m²", u"sqm", u"qm", u"square metre", u"square meter"}, "MTK");
        add({u"m3", u"m³", u"cbm", u"cubic metre", u"cubic meter"}, "MTQ");
        add({u"l", u"ltr", u"litre", u"litres", u"liter", u"liters"}, "LTR");
        add({u"ml"}, "MLT");
        add({u"kwh"}, "KWH");
        add({u"ls", u"lump sum", u"flat rate", u"flat", u"pauschal"}, "LS");
        add({u"%", u"percent", u"per cent"}, "P1");
        return map;
    }();
    return words;
}

} // namespace

const QList<UnitCode> &commonUnitCodes()
{
    // The list lives as long as the program, so callers may keep the reference. isUnitCode
    // searches it too, so a code added here counts as known without an entry in otherUnitCodes.
    static const QList<UnitCode> codes = {
        {QStringLiteral("C62"), QStringLiteral("one (piece)")},
        {QStringLiteral("H87"), QStringLiteral("piece")},
        {QStringLiteral("XBX"), QStringLiteral("box")},
        {QStringLiteral("XPK"), QStringLiteral("package")},
        {QStringLiteral("SET"), QStringLiteral("set")},
        {QStringLiteral("HUR"), QStringLiteral("hour")},
        {QStringLiteral("MIN"), QStringLiteral("minute")},
        {QStringLiteral("DAY"), QStringLiteral("day")},
        {QStringLiteral("WEE"), QStringLiteral("week")},
        {QStringLiteral("MON"), QStringLiteral("month")},
        {QStringLiteral("ANN"), QStringLiteral("year")},
        {QStringLiteral("KGM"), QStringLiteral("kilogram")},
        {QStringLiteral("GRM"), QStringLiteral("gram")},
        {QStringLiteral("TNE"), QStringLiteral("tonne")},
        {QStringLiteral("MTR"), QStringLiteral("metre")},
        {QStringLiteral("KMT"), QStringLiteral("kilometre")},
        {QStringLiteral("MTK"), QStringLiteral("square metre")},
        {QStringLiteral("MTQ"), QStringLiteral("cubic metre")},
        {QStringLiteral("LTR"), QStringLiteral("litre")},
        {QStringLiteral("KWH"), QStringLiteral("kilowatt hour")},
        {QStringLiteral("LS"), QStringLiteral("lump sum")},
        {QStringLiteral("P1"), QStringLiteral("percent")},
    };
    return codes;
}

bool isUnitCode(const QString &code)
{
    // The comparison is exact: "KGM" is a code, "kgm" is not. unitCodeForUnit therefore
    // capitalises the text before it asks.
    for (const UnitCode &common : commonUnitCodes()) {
        if (code == common.code)
            return true;
    }
    for (const char *other : otherUnitCodes) {
        if (code == QLatin1String(other))
            return true;
    }
    return false;
}

std::optional<QString> unitCodeForUnit(const QString &unitText)
{
    // One full stop at the end is dropped as an abbreviation mark, so " Pcs. " becomes "pcs" and
    // finds "C62". Stops inside the text stay.
    QString word = unitText.simplified().toLower();
    if (word.endsWith(u'.'))
        word.chop(1);
    // Words are tried before codes, and the order matters where a text is both: "EA" is a known
    // code, but its lower-case form is a listed word, so it proposes "C62". Tried the other way
    // round it would give "EA".
    const auto found = unitWords().constFind(word);
    if (found != unitWords().constEnd())
        return *found;
    // This starts again from the text as typed, not from the shortened word, so a final full stop
    // still counts here. "kgm" is no listed word and becomes the code "KGM".
    const QString code = unitText.trimmed().toUpper();
    if (isUnitCode(code))
        return code;
    // Empty or blank text ends here too, since neither the words nor the codes hold an empty
    // entry.
    return std::nullopt;
}

} // namespace tax
