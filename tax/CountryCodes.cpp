// Countries and currencies: ISO 3166-1 and ISO 4217, and the names people
// write for a country.
#include "TaxCodes.h"

#include <QHash>

namespace tax {
namespace {

// isCountryCode compares alpha2 directly, while countryByName turns all three fields into lookup
// keys that lead back to alpha2. One row thus makes a country known by its codes and short name;
// its currency needs a row in countryCurrencies.
struct Country {
    // Two upper-case ASCII letters. The comparison in isCountryCode is case-sensitive, so a
    // lower-case entry would not be found, and this spelling is what callers get back.
    const char *alpha2;
    // Read only as another way to write the country: "DEU" leads to "DE", but isCountryCode
    // rejects it because of its length.
    const char *alpha3;
    // UTF-16 text ending in a zero unit, which QString::fromUtf16 relies on as it is given no
    // length. Accents may be left out, since nameKey drops them: "Curacao" here also answers to
    // "Curaçao".
    const char16_t *name; // the short English name
};

// Every officially assigned ISO 3166-1 code.
const Country countries[] = {
    {"AD", "AND", u"Andorra"},
    {"AE", "ARE", u"United Arab Emirates"},
    {"AF", "AFG", u"Afghanistan"},
    {"AG", "ATG", u"Antigua and Barbuda"},
    {"AI", "AIA", u"Anguilla"},
    {"AL", "ALB", u"Albania"},
    {"AM", "ARM", u"Armenia"},
    {"AO", "AGO", u"Angola"},
    {"AQ", "ATA", u"Antarctica"},
    {"AR", "ARG", u"Argentina"},
    {"AS", "ASM", u"American Samoa"},
    {"AT", "AUT", u"Austria"},
    {"AU", "AUS", u"Australia"},
    {"AW", "ABW", u"Aruba"},
    {"AX", "ALA", u"Aland Islands"},
    {"AZ", "AZE", u"Azerbaijan"},
    {"BA", "BIH", u"Bosnia and Herzegovina"},
    {"BB", "BRB", u"Barbados"},
    {"BD", "BGD", u"Bangladesh"},
    {"BE", "BEL", u"Belgium"},
    {"BF", "BFA", u"Burkina Faso"},
    {"BG", "BGR", u"Bulgaria"},
    {"BH", "BHR", u"Bahrain"},
    {"BI", "BDI", u"Burundi"},
    {"BJ", "BEN", u"Benin"},
    {"BL", "BLM", u"Saint Barthelemy"},
    {"BM", "BMU", u"Bermuda"},
    {"BN", "BRN", u"Brunei Darussalam"},
    {"BO", "BOL", u"Bolivia"},
    {"BQ", "BES", u"Bonaire, Sint Eustatius and Saba"},
    {"BR", "BRA", u"Brazil"},
    {"BS", "BHS", u"Bahamas"},
    {"BT", "BTN", u"Bhutan"},
    {"BV", "BVT", u"Bouvet Island"},
    {"BW", "BWA", u"Botswana"},
    {"BY", "BLR", u"Belarus"},
    {"BZ", "BLZ", u"Belize"},
    {"CA", "CAN", u"Canada"},
    {"CC", "CCK", u"Cocos (Keeling) Islands"},
    {"CD", "COD", u"Democratic Republic of the Congo"},
    {"CF", "CAF", u"Central African Republic"},
    {"CG", "COG", u"Congo"},
    {"CH", "CHE", u"Switzerland"},
    {"CI", "CIV", u"Cote d'Ivoire"},
    {"CK", "COK", u"Cook Islands"},
    {"CL", "CHL", u"Chile"},
    {"CM", "CMR", u"Cameroon"},
    {"CN", "CHN", u"China"},
    {"CO", "COL", u"Colombia"},
    {"CR", "CRI", u"Costa Rica"},
    {"CU", "CUB", u"Cuba"},
    {"CV", "CPV", u"Cabo Verde"},
    {"CW", "CUW", u"Curacao"},
    {"CX", "CXR", u"Christmas Island"},
    {"CY", "CYP", u"Cyprus"},
    {"CZ", "CZE", u"Czechia"},
    {"DE", "DEU", u"Germany"},
    {"DJ", "DJI", u"Djibouti"},
    {"DK", "DNK", u"Denmark"},
    {"DM", "DMA", u"Dominica"},
    {"DO", "DOM", u"Dominican Republic"},
    {"DZ", "DZA", u"Algeria"},
    {"EC", "ECU", u"Ecuador"},
    {"EE", "EST", u"Estonia"},
    {"EG", "EGY", u"Egypt"},
    {"EH", "ESH", u"Western Sahara"},
    {"ER", "ERI", u"Eritrea"},
    {"ES", "ESP", u"Spain"},
    {"ET", "ETH", u"Ethiopia"},
    {"FI", "FIN", u"Finland"},
    {"FJ", "FJI", u"Fiji"},
    {"FK", "FLK", u"Falkland Islands"},
    {"FM", "FSM", u"Micronesia"},
    {"FO", "FRO", u"Faroe Islands"},
    {"FR", "FRA", u"France"},
    {"GA", "GAB", u"Gabon"},
    {"GB", "GBR", u"United Kingdom"},
    {"GD", "GRD", u"Grenada"},
    {"GE", "GEO", u"Georgia"},
    {"GF", "GUF", u"French Guiana"},
    {"GG", "GGY", u"Guernsey"},
    {"GH", "GHA", u"Ghana"},
    {"GI", "GIB", u"Gibraltar"},
    {"GL", "GRL", u"Greenland"},
    {"GM", "GMB", u"Gambia"},
    {"GN", "GIN", u"Guinea"},
    {"GP", "GLP", u"Guadeloupe"},
    {"GQ", "GNQ", u"Equatorial Guinea"},
    {"GR", "GRC", u"Greece"},
    {"GS", "SGS", u"South Georgia and the South Sandwich Islands"},
    {"GT", "GTM", u"Guatemala"},
    {"GU", "GUM", u"Guam"},
    {"GW", "GNB", u"Guinea-Bissau"},
    {"GY", "GUY", u"Guyana"},
    {"HK", "HKG", u"Hong Kong"},
    {"HM", "HMD", u"Heard Island and McDonald Islands"},
    {"HN", "HND", u"Honduras"},
    {"HR", "HRV", u"Croatia"},
    {"HT", "HTI", u"Haiti"},
    {"HU", "HUN", u"Hungary"},
    {"ID", "IDN", u"Indonesia"},
    {"IE", "IRL", u"Ireland"},
    {"IL", "ISR", u"Israel"},
    {"IM", "IMN", u"Isle of Man"},
    {"IN", "IND", u"India"},
    {"IO", "IOT", u"British Indian Ocean Territory"},
    {"IQ", "IRQ", u"Iraq"},
    {"IR", "IRN", u"Iran"},
    {"IS", "ISL", u"Iceland"},
    {"IT", "ITA", u"Italy"},
    {"JE", "JEY", u"Jersey"},
    {"JM", "JAM", u"Jamaica"},
    {"JO", "JOR", u"Jordan"},
    {"JP", "JPN", u"Japan"},
    {"KE", "KEN", u"Kenya"},
    {"KG", "KGZ", u"Kyrgyzstan"},
    {"KH", "KHM", u"Cambodia"},
    {"KI", "KIR", u"Kiribati"},
    {"KM", "COM", u"Comoros"},
    {"KN", "KNA", u"Saint Kitts and Nevis"},
    {"KP", "PRK", u"North Korea"},
    {"KR", "KOR", u"South Korea"},
    {"KW", "KWT", u"Kuwait"},
    {"KY", "CYM", u"Cayman Islands"},
    {"KZ", "KAZ", u"Kazakhstan"},
    {"LA", "LAO", u"Laos"},
    {"LB", "LBN", u"Lebanon"},
    {"LC", "LCA", u"Saint Lucia"},
    {"LI", "LIE", u"Liechtenstein"},
    {"LK", "LKA", u"Sri Lanka"},
    {"LR", "LBR", u"Liberia"},
    {"LS", "LSO", u"Lesotho"},
    {"LT", "LTU", u"Lithuania"},
    {"LU", "LUX", u"Luxembourg"},
    {"LV", "LVA", u"Latvia"},
    {"LY", "LBY", u"Libya"},
    {"MA", "MAR", u"Morocco"},
    {"MC", "MCO", u"Monaco"},
    {"MD", "MDA", u"Moldova"},
    {"ME", "MNE", u"Montenegro"},
    {"MF", "MAF", u"Saint Martin"},
    {"MG", "MDG", u"Madagascar"},
    {"MH", "MHL", u"Marshall Islands"},
    {"MK", "MKD", u"North Macedonia"},
    {"ML", "MLI", u"Mali"},
    {"MM", "MMR", u"Myanmar"},
    {"MN", "MNG", u"Mongolia"},
    {"MO", "MAC", u"Macao"},
    {"MP", "MNP", u"Northern Mariana Islands"},
    {"MQ", "MTQ", u"Martinique"},
    {"MR", "MRT", u"Mauritania"},
    {"MS", "MSR", u"Montserrat"},
    {"MT", "MLT", u"Malta"},
    {"MU", "MUS", u"Mauritius"},
    {"MV", "MDV", u"Maldives"},
    {"MW", "MWI", u"Malawi"},
    {"MX", "MEX", u"Mexico"},
    {"MY", "MYS", u"Malaysia"},
    {"MZ", "MOZ", u"Mozambique"},
    {"NA", "NAM", u"Namibia"},
    {"NC", "NCL", u"New Caledonia"},
    {"NE", "NER", u"Niger"},
    {"NF", "NFK", u"Norfolk Island"},
    {"NG", "NGA", u"Nigeria"},
    {"NI", "NIC", u"Nicaragua"},
    {"NL", "NLD", u"Netherlands"},
    {"NO", "NOR", u"Norway"},
    {"NP", "NPL", u"Nepal"},
    {"NR", "NRU", u"Nauru"},
    {"NU", "NIU", u"Niue"},
    {"NZ", "NZL", u"New Zealand"},
    {"OM", "OMN", u"Oman"},
    {"PA", "PAN", u"Panama"},
    {"PE", "PER", u"Peru"},
    {"PF", "PYF", u"French Polynesia"},
    {"PG", "PNG", u"Papua New Guinea"},
    {"PH", "PHL", u"Philippines"},
    {"PK", "PAK", u"Pakistan"},
    {"PL", "POL", u"Poland"},
    {"PM", "SPM", u"Saint Pierre and Miquelon"},
    {"PN", "PCN", u"Pitcairn"},
    {"PR", "PRI", u"Puerto Rico"},
    {"PS", "PSE", u"Palestine"},
    {"PT", "PRT", u"Portugal"},
    {"PW", "PLW", u"Palau"},
    {"PY", "PRY", u"Paraguay"},
    {"QA", "QAT", u"Qatar"},
    {"RE", "REU", u"Reunion"},
    {"RO", "ROU", u"Romania"},
    {"RS", "SRB", u"Serbia"},
    {"RU", "RUS", u"Russia"},
    {"RW", "RWA", u"Rwanda"},
    {"SA", "SAU", u"Saudi Arabia"},
    {"SB", "SLB", u"Solomon Islands"},
    {"SC", "SYC", u"Seychelles"},
    {"SD", "SDN", u"Sudan"},
    {"SE", "SWE", u"Sweden"},
    {"SG", "SGP", u"Singapore"},
    {"SH", "SHN", u"Saint Helena"},
    {"SI", "SVN", u"Slovenia"},
    {"SJ", "SJM", u"Svalbard and Jan Mayen"},
    {"SK", "SVK", u"Slovakia"},
    {"SL", "SLE", u"Sierra Leone"},
    {"SM", "SMR", u"San Marino"},
    {"SN", "SEN", u"Senegal"},
    {"SO", "SOM", u"Somalia"},
    {"SR", "SUR", u"Suriname"},
    {"SS", "SSD", u"South Sudan"},
    {"ST", "STP", u"Sao Tome and Principe"},
    {"SV", "SLV", u"El Salvador"},
    {"SX", "SXM", u"Sint Maarten"},
    {"SY", "SYR", u"Syria"},
    {"SZ", "SWZ", u"Eswatini"},
    {"TC", "TCA", u"Turks and Caicos Islands"},
    {"TD", "TCD", u"Chad"},
    {"TF", "ATF", u"French Southern Territories"},
    {"TG", "TGO", u"Togo"},
    {"TH", "THA", u"Thailand"},
    {"TJ", "TJK", u"Tajikistan"},
    {"TK", "TKL", u"Tokelau"},
    {"TL", "TLS", u"Timor-Leste"},
    {"TM", "TKM", u"Turkmenistan"},
    {"TN", "TUN", u"Tunisia"},
    {"TO", "TON", u"Tonga"},
    {"TR", "TUR", u"Turkey"},
    {"TT", "TTO", u"Trinidad and Tobago"},
    {"TV", "TUV", u"Tuvalu"},
    {"TW", "TWN", u"Taiwan"},
    {"TZ", "TZA", u"Tanzania"},
    {"UA", "UKR", u"Ukraine"},
    {"UG", "UGA", u"Uganda"},
    {"UM", "UMI", u"United States Minor Outlying Islands"},
    {"US", "USA", u"United States"},
    {"UY", "URY", u"Uruguay"},
    {"UZ", "UZB", u"Uzbekistan"},
    {"VA", "VAT", u"Holy See"},
    {"VC", "VCT", u"Saint Vincent and the Grenadines"},
    {"VE", "VEN", u"Venezuela"},
    {"VG", "VGB", u"British Virgin Islands"},
    {"VI", "VIR", u"United States Virgin Islands"},
    {"VN", "VNM", u"Viet Nam"},
    {"VU", "VUT", u"Vanuatu"},
    {"WF", "WLF", u"Wallis and Futuna"},
    {"WS", "WSM", u"Samoa"},
    {"YE", "YEM", u"Yemen"},
    {"YT", "MYT", u"Mayotte"},
    {"ZA", "ZAF", u"South Africa"},
    {"ZM", "ZMB", u"Zambia"},
    {"ZW", "ZWE", u"Zimbabwe"},
};

// Other names for a country: native names of the European countries and
// common English ones.
struct OtherName {
    // Must be a code that countries also lists, because countryCodeFromText returns it without
    // another check.
    const char *alpha2;
    // Needed only where nameKey gives a new key. "Ivory Coast" needs its row; "Côte d'Ivoire"
    // comes out as "cote d'ivoire", the same key as the short name in countries, and merely
    // repeats it.
    const char16_t *name;
};
// "Österreich" and "Oesterreich" both stand here since dropping the accent gives "osterreich", not
// "oesterreich". A key given twice with the same code does no harm, but if two rows with different
// codes gave one key, the later row would win in countryByName.
const OtherName otherNames[] = {
    {"AT", u"Österreich"}, {"AT", u"Oesterreich"}, {"AT", u"Autriche"},
    {"BE", u"Belgique"}, {"BE", u"België"}, {"BE", u"Belgien"},
    {"BG", u"България"}, {"BG", u"Bulgarija"},
    {"HR", u"Hrvatska"}, {"HR", u"Kroatien"},
    {"CY", u"Κύπρος"}, {"CY", u"Kypros"}, {"CY", u"Kıbrıs"}, {"CY", u"Zypern"},
    {"CZ", u"Czech Republic"}, {"CZ", u"Česko"}, {"CZ", u"Česká republika"}, {"CZ", u"Tschechien"},
    {"DK", u"Danmark"}, {"DK", u"Dänemark"},
    {"EE", u"Eesti"}, {"EE", u"Estland"},
    {"FI", u"Suomi"}, {"FI", u"Finnland"},
    {"FR", u"République française"}, {"FR", u"Frankreich"},
    {"DE", u"Deutschland"}, {"DE", u"Federal Republic of Germany"},
    {"DE", u"Bundesrepublik Deutschland"}, {"DE", u"BRD"}, {"DE", u"Allemagne"},
    {"DE", u"Germania"}, {"DE", u"Alemania"},
    {"GR", u"Ελλάδα"}, {"GR", u"Ελλάς"}, {"GR", u"Hellas"}, {"GR", u"Ellada"},
    {"GR", u"Griechenland"}, {"GR", u"Hellenic Republic"},
    {"HU", u"Magyarország"}, {"HU", u"Ungarn"},
    {"IE", u"Éire"}, {"IE", u"Republic of Ireland"}, {"IE", u"Irland"},
    {"IT", u"Italia"}, {"IT", u"Italien"},
    {"LV", u"Latvija"}, {"LV", u"Lettland"},
    {"LT", u"Lietuva"}, {"LT", u"Litauen"},
    {"LU", u"Lëtzebuerg"}, {"LU", u"Luxemburg"},
    {"NL", u"Nederland"}, {"NL", u"Holland"}, {"NL", u"Niederlande"}, {"NL", u"Pays-Bas"},
    {"PL", u"Polska"}, {"PL", u"Polen"},
    {"PT", u"Portugal"},
    {"RO", u"România"}, {"RO", u"Rumänien"},
    {"SK", u"Slovensko"}, {"SK", u"Slovak Republic"}, {"SK", u"Slowakei"},
    {"SI", u"Slovenija"}, {"SI", u"Slowenien"},
    {"ES", u"España"}, {"ES", u"Spanien"}, {"ES", u"Espagne"},
    {"SE", u"Sverige"}, {"SE", u"Schweden"},
    {"MT", u"Malta"},
    {"IS", u"Ísland"}, {"IS", u"Island"},
    {"NO", u"Norge"}, {"NO", u"Noreg"}, {"NO", u"Norwegen"},
    {"CH", u"Schweiz"}, {"CH", u"Suisse"}, {"CH", u"Svizzera"}, {"CH", u"Svizra"},
    {"CH", u"Confoederatio Helvetica"}, {"CH", u"Helvetia"}, {"CH", u"Swiss Confederation"},
    {"GB", u"UK"}, {"GB", u"Great Britain"}, {"GB", u"Britain"},
    {"GB", u"United Kingdom of Great Britain and Northern Ireland"}, {"GB", u"England"},
    {"GB", u"Scotland"}, {"GB", u"Wales"}, {"GB", u"Northern Ireland"},
    {"GB", u"Großbritannien"}, {"GB", u"Vereinigtes Königreich"},
    {"US", u"United States of America"}, {"US", u"America"}, {"US", u"Vereinigte Staaten"},
    {"US", u"Estados Unidos"}, {"US", u"États-Unis"},
    {"CA", u"Kanada"},
    {"AU", u"Australien"},
    {"AX", u"Åland"},
    {"BA", u"Bosnia"}, {"BA", u"Bosna i Hercegovina"},
    {"BO", u"Plurinational State of Bolivia"},
    {"BR", u"Brasil"}, {"BR", u"Brasilien"},
    {"CI", u"Ivory Coast"}, {"CI", u"Côte d'Ivoire"},
    {"CN", u"中国"}, {"CN", u"People's Republic of China"}, {"CN", u"Zhongguo"},
    {"CV", u"Cape Verde"},
    {"CW", u"Curaçao"},
    {"CD", u"DR Congo"}, {"CD", u"Congo-Kinshasa"},
    {"CG", u"Republic of the Congo"}, {"CG", u"Congo-Brazzaville"},
    {"FM", u"Federated States of Micronesia"},
    {"FO", u"Føroyar"},
    {"GL", u"Kalaallit Nunaat"}, {"GL", u"Grønland"},
    {"IR", u"Islamic Republic of Iran"},
    {"JP", u"日本"}, {"JP", u"Nippon"}, {"JP", u"Nihon"},
    {"KP", u"Democratic People's Republic of Korea"},
    {"KR", u"Korea"}, {"KR", u"Republic of Korea"},
    {"LA", u"Lao People's Democratic Republic"},
    {"LI", u"Fürstentum Liechtenstein"},
    {"MD", u"Republic of Moldova"},
    {"MK", u"Macedonia"}, {"MK", u"Северна Македонија"},
    {"MM", u"Burma"},
    {"MX", u"México"}, {"MX", u"Mexiko"},
    {"PS", u"State of Palestine"},
    {"RE", u"Réunion"},
    {"BL", u"Saint-Barthélemy"},
    {"RS", u"Srbija"}, {"RS", u"Србија"},
    {"RU", u"Russian Federation"}, {"RU", u"Россия"}, {"RU", u"Russland"},
    {"ST", u"São Tomé and Príncipe"},
    {"SY", u"Syrian Arab Republic"},
    {"SZ", u"Swaziland"},
    {"TR", u"Türkiye"}, {"TR", u"Türkei"},
    {"TW", u"Taiwan, Province of China"},
    {"TZ", u"United Republic of Tanzania"},
    {"UA", u"Україна"}, {"UA", u"Ukraina"},
    {"VA", u"Vatican"}, {"VA", u"Vatican City"}, {"VA", u"Vatican City State"},
    {"VE", u"Bolivarian Republic of Venezuela"},
    {"VN", u"Vietnam"},
    {"ZA", u"Suid-Afrika"},
};

// ISO 4217 codes in use (funds and precious metals included; the testing and
// "no currency" codes left out, as no invoice is written in them).
const char *const currencies[] = {
    "AED", "AFN", "ALL", "AMD", "AOA", "ARS", "AUD", "AWG", "AZN", "BAM", "BBD", "BDT",
    "BHD", "BIF", "BMD", "BND", "BOB", "BOV", "BRL", "BSD", "BTN", "BWP", "BYN", "BZD",
    "CAD", "CDF", "CHE", "CHF", "CHW", "CLF", "CLP", "CNY", "COP", "COU", "CRC", "CUP",
    "CVE", "CZK", "DJF", "DKK", "DOP", "DZD", "EGP", "ERN", "ETB", "EUR", "FJD", "FKP",
    "GBP", "GEL", "GHS", "GIP", "GMD", "GNF", "GTQ", "GYD", "HKD", "HNL", "HTG", "HUF",
    "IDR", "ILS", "INR", "IQD", "IRR", "ISK", "JMD", "JOD", "JPY", "KES", "KGS", "KHR",
    "KMF", "KPW", "KRW", "KWD", "KYD", "KZT", "LAK", "LBP", "LKR", "LRD", "LSL", "LYD",
    "MAD", "MDL", "MGA", "MKD", "MMK", "MNT", "MOP", "MRU", "MUR", "MVR", "MWK", "MXN",
    "MXV", "MYR", "MZN", "NAD", "NGN", "NIO", "NOK", "NPR", "NZD", "OMR", "PAB", "PEN",
    "PGK", "PHP", "PKR", "PLN", "PYG", "QAR", "RON", "RSD", "RUB", "RWF", "SAR", "SBD",
    "SCR", "SDG", "SEK", "SGD", "SHP", "SLE", "SOS", "SRD", "SSP", "STN", "SVC", "SYP",
    "SZL", "THB", "TJS", "TMT", "TND", "TOP", "TRY", "TTD", "TWD", "TZS", "UAH", "UGX",
    "USD", "USN", "UYI", "UYU", "UYW", "UZS", "VED", "VES", "VND", "VUV", "WST", "XAF",
    "XAG", "XAU", "XBA", "XBB", "XBC", "XBD", "XCD", "XCG", "XDR", "XOF", "XPD", "XPF",
    "XPT", "XSU", "XUA", "YER", "ZAR", "ZMW", "ZWG",
};

// Pairs a country with a single currency. currencyForCountry takes the first row that matches, so
// a second row for the same country would have no effect.
struct CountryCurrency {
    const char *alpha2;
    // Each value here is also in currencies, so a result of currencyForCountry passes
    // isCurrencyCode. Nothing checks this when the program runs, so a new row has to keep it true.
    const char *currency;
};
// Not every country has a row: Afghanistan, for one, is in countries but not here, and its
// currency comes back as std::nullopt.
const CountryCurrency countryCurrencies[] = {
    // The euro area and the places that use the euro.
    {"AT", "EUR"}, {"BE", "EUR"}, {"BG", "EUR"}, {"HR", "EUR"}, {"CY", "EUR"}, {"EE", "EUR"},
    {"FI", "EUR"}, {"FR", "EUR"}, {"DE", "EUR"}, {"GR", "EUR"}, {"IE", "EUR"}, {"IT", "EUR"},
    {"LV", "EUR"}, {"LT", "EUR"}, {"LU", "EUR"}, {"MT", "EUR"}, {"NL", "EUR"}, {"PT", "EUR"},
    {"SK", "EUR"}, {"SI", "EUR"}, {"ES", "EUR"}, {"AD", "EUR"}, {"MC", "EUR"}, {"SM", "EUR"},
    {"VA", "EUR"}, {"ME", "EUR"}, {"AX", "EUR"}, {"GF", "EUR"}, {"GP", "EUR"}, {"MQ", "EUR"},
    {"RE", "EUR"}, {"YT", "EUR"}, {"BL", "EUR"}, {"MF", "EUR"}, {"PM", "EUR"}, {"TF", "EUR"},
    // The rest of the EU and the EEA, and Europe's neighbours.
    {"CZ", "CZK"}, {"DK", "DKK"}, {"HU", "HUF"}, {"PL", "PLN"}, {"RO", "RON"}, {"SE", "SEK"},
    {"IS", "ISK"}, {"LI", "CHF"}, {"NO", "NOK"}, {"CH", "CHF"}, {"GB", "GBP"}, {"GG", "GBP"},
    {"JE", "GBP"}, {"IM", "GBP"}, {"GI", "GIP"}, {"FO", "DKK"}, {"GL", "DKK"}, {"AL", "ALL"},
    {"BA", "BAM"}, {"MK", "MKD"}, {"RS", "RSD"}, {"MD", "MDL"}, {"UA", "UAH"}, {"BY", "BYN"},
    {"RU", "RUB"}, {"TR", "TRY"}, {"GE", "GEL"}, {"AM", "AMD"}, {"AZ", "AZN"},
    // Elsewhere.
    {"US", "USD"}, {"PR", "USD"}, {"GU", "USD"}, {"AS", "USD"}, {"VI", "USD"}, {"MP", "USD"},
    {"UM", "USD"}, {"EC", "USD"}, {"SV", "USD"}, {"TL", "USD"}, {"CA", "CAD"}, {"MX", "MXN"},
    {"BR", "BRL"}, {"AR", "ARS"}, {"CL", "CLP"}, {"CO", "COP"}, {"PE", "PEN"}, {"UY", "UYU"},
    {"AU", "AUD"}, {"NZ", "NZD"}, {"JP", "JPY"}, {"CN", "CNY"}, {"HK", "HKD"}, {"MO", "MOP"},
    {"TW", "TWD"}, {"KR", "KRW"}, {"IN", "INR"}, {"PK", "PKR"}, {"BD", "BDT"}, {"LK", "LKR"},
    {"SG", "SGD"}, {"MY", "MYR"}, {"TH", "THB"}, {"ID", "IDR"}, {"PH", "PHP"}, {"VN", "VND"},
    {"IL", "ILS"}, {"AE", "AED"}, {"SA", "SAR"}, {"QA", "QAR"}, {"KW", "KWD"}, {"BH", "BHD"},
    {"OM", "OMR"}, {"JO", "JOD"}, {"LB", "LBP"}, {"EG", "EGP"}, {"MA", "MAD"}, {"TN", "TND"},
    {"DZ", "DZD"}, {"NG", "NGN"}, {"KE", "KES"}, {"ZA", "ZAR"}, {"KZ", "KZT"},
};

// How a name is compared: letter case, accents, dots and extra blanks do not
// count, nor "&" for "and" or a leading "the".
QString nameKey(const QString &text)
{
    // Both the table names and the searched text go through this function, so a change to its
    // rules applies to both sides at once. Two names match when their keys are equal, and in no
    // other case.
    QString key;
    // Form KD splits an accented letter into base letter and combining mark, "é" into "e" and an
    // acute, so that the next test can drop the mark. It also replaces compatibility forms, such
    // as full-width letters, with plain ones. Letters without a decomposition, such as "ø" or "ß",
    // stay distinct.
    for (const QChar c : text.normalized(QString::NormalizationForm_KD)) {
        // Dots vanish rather than become blanks, so "U.S.A." turns into "usa", the key of the
        // alpha-3 code, and not into "u s a".
        if (c.isMark() || c == u'.')
            continue;
        // The blanks around "and" separate the words even when none were typed: "Trinidad&Tobago"
        // becomes "trinidad and tobago". Commas, hyphens and brackets become blanks, so
        // "Guinea-Bissau" and "Guinea Bissau" share a key. An apostrophe stays in the key.
        if (c == u'&')
            key += u" and ";
        else if (c == u',' || c == u'-' || c == u'(' || c == u')')
            key += u' ';
        else
            key += c.toCaseFolded();
    }
    // Clears up the extra blanks added above: "Cocos (Keeling) Islands" has two in a row before
    // this step and ends as "cocos keeling islands". It has to come before the test for "the ", or
    // a leading blank would hide the article.
    key = key.simplified();
    // The blank after "the" limits this to the whole word. "The Gambia" becomes "gambia", the key
    // of the short name; the four characters removed are the article and its blank.
    if (key.startsWith(u"the "))
        key.remove(0, 4);
    // Empty when the text has nothing but blanks or dots, for example. No table name gives an
    // empty key, so such text finds no country. Word order is kept: "Korea, Republic of" gives
    // "korea republic of", which differs from "republic of korea".
    return key;
}

// Maps keys made by nameKey to alpha-2 codes. Lookups must use nameKey too, as the hash itself
// compares exactly.
const QHash<QString, QString> &countryByName()
{
    // Filled by the first call and kept until the program ends, so the returned reference stays
    // usable. The language runs this initialisation once even if several threads arrive together,
    // and const leaves only reading afterwards.
    static const QHash<QString, QString> byName = [] {
        QHash<QString, QString> names;
        for (const Country &country : countries) {
            // The short name, the alpha-3 code and the alpha-2 code all get the same value, so
            // "Germany", "DEU" and "DE" each lead to "DE".
            names.insert(nameKey(QString::fromUtf16(country.name)), QString::fromLatin1(country.alpha2));
            names.insert(nameKey(QString::fromLatin1(country.alpha3)), QString::fromLatin1(country.alpha2));
            // A code written with dots, "U.S.".
            names.insert(nameKey(QString::fromLatin1(country.alpha2)), QString::fromLatin1(country.alpha2));
        }
        // QHash::insert replaces the value of a key already present, so in a clash a row of
        // otherNames would override the official name or code. Before adding a short name there,
        // check that it is not another country's code.
        for (const OtherName &other : otherNames)
            names.insert(nameKey(QString::fromUtf16(other.name)), QString::fromLatin1(other.alpha2));
        return names;
    }();
    return byName;
}

} // namespace

// Exact test with no trimming or case change: "DE" passes, "de" and " DE" do not. "UK" fails too,
// as the table has "GB"; countryCodeFromText accepts it through otherNames.
bool isCountryCode(const QString &code)
{
    // Settles full names and empty text before the scan; a null QString has size 0 and ends here
    // as well.
    if (code.size() != 2)
        return false;
    for (const Country &country : countries) {
        if (code == QLatin1String(country.alpha2))
            return true;
    }
    return false;
}

// Tries the text as an alpha-2 code first and as a name second. " ch " is trimmed and raised to
// "CH" and returned at once; "uk" becomes "UK", which is no official code, and then reaches "GB"
// by its name key.
std::optional<QString> countryCodeFromText(const QString &text)
{
    // QString::toUpper does not depend on the user's locale, so "it" becomes "IT" under a Turkish
    // locale too.
    const QString code = text.trimmed().toUpper();
    // A plain code returns here without causing the name table to be built.
    if (isCountryCode(code))
        return code;
    // Takes the original text because nameKey does its own trimming and case folding. Codes with
    // dots come this way: "U.S." is four characters long, misses the test above and finds "US" by
    // the key "us".
    const auto found = countryByName().constFind(nameKey(text));
    // Comparing with constEnd is valid since both calls return a reference to the same hash, not a
    // copy. Empty text gets this far and ends as std::nullopt.
    if (found == countryByName().constEnd())
        return std::nullopt;
    return *found;
}

// Exact like isCountryCode: "EUR" passes, "eur" and "EUR " do not, so typed text has to be trimmed
// and raised first. "BGN" is not in the list, and countryCurrencies pairs Bulgaria with "EUR".
bool isCurrencyCode(const QString &code)
{
    if (code.size() != 3)
        return false;
    // The scan does not rely on the list's alphabetical order, so a new code may stand anywhere.
    for (const char *currency : currencies) {
        if (code == QLatin1String(currency))
            return true;
    }
    return false;
}

// Expects an alpha-2 code in the form countryCodeFromText returns; a name or a lower-case code
// finds nothing. "LI" gives "CHF", as "CH" does, so a result cannot be traced back to one country.
std::optional<QString> currencyForCountry(const QString &countryCode)
{
    for (const CountryCurrency &pair : countryCurrencies) {
        if (countryCode == QLatin1String(pair.alpha2))
            return QString::fromLatin1(pair.currency);
    }
    // Reached for an unknown code and equally for a real country without a row, so std::nullopt
    // does not prove the code wrong. A caller that must tell the two apart can ask isCountryCode.
    return std::nullopt;
}

} // namespace tax
