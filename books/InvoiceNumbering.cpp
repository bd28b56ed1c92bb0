#include "InvoiceNumbering.h"

#include "FieldCodec.h"
#include "Status.h"

namespace books {

namespace {

constexpr int NumberKey = 2; // InvNumber
constexpr int DateKey = 4;   // InvDate

// A number cut around its last run of digits: the numbers of one form share
// the text before and after it.
struct NumberForm {
    QString before, digits, after;
};

std::optional<NumberForm> numberForm(const QString &number)
{
    qsizetype end = number.size();
    while (end > 0 && !number[end - 1].isDigit())
        --end;
    if (end == 0)
        return std::nullopt;
    qsizetype start = end;
    while (start > 0 && number[start - 1].isDigit())
        --start;
    return NumberForm{number.left(start), number.mid(start, end - start), number.mid(end)};
}

bool sameForm(const NumberForm &a, const NumberForm &b) { return a.before == b.before && a.after == b.after; }

// Digits compared by value: leading zeros aside, the longer run is higher.
int compareDigitValues(const QString &a, const QString &b)
{
    const auto significant = [](const QString &digits) {
        qsizetype zeros = 0;
        while (zeros < digits.size() - 1 && digits[zeros] == u'0')
            ++zeros;
        return digits.mid(zeros);
    };
    const QString x = significant(a), y = significant(b);
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

// Of two numbers, whether `candidate` is the higher: by value within one
// form, as text otherwise.
bool isHigherNumber(const QString &candidate, const QString &than)
{
    const auto a = numberForm(candidate), b = numberForm(than);
    if (a && b && sameForm(*a, *b))
        return compareDigitValues(a->digits, b->digits) > 0;
    return candidate.compare(than) > 0;
}

// The latest invoice's number: the last on the date key with a number, the
// highest of the headers sharing its date.
std::optional<QString> latestInvoiceNumber(RecordAccessObject &headers)
{
    headers.SetKeyNumber(DateKey);
    headers.GetLast();
    std::optional<QString> latest;
    QString latestDate;
    while (headers.Status() == records::status::Success) {
        const QString number = headers.FieldValue("InvNumber").trimmed();
        const QString date = headers.FieldValue("InvDate");
        if (latest && date != latestDate)
            break;
        if (!number.isEmpty() && (!latest || isHigherNumber(number, *latest))) {
            latest = number;
            latestDate = date;
        }
        headers.GetPrevious();
    }
    return latest;
}

// The highest number of `form`: the numbers beginning with its text before
// the digits are one run of the number key.
QString highestOfForm(RecordAccessObject &headers, const NumberForm &form, const QString &known)
{
    QString highest = known;
    headers.SetKeyNumber(NumberKey);
    headers.SetFieldValue("InvNumber", form.before);
    headers.GetGreaterOrEqual();
    while (headers.Status() == records::status::Success) {
        const QString number = headers.FieldValue("InvNumber").trimmed();
        if (!number.startsWith(form.before))
            break;
        const auto candidate = numberForm(number);
        if (candidate && sameForm(*candidate, form) && isHigherNumber(number, highest))
            highest = number;
        headers.GetNext();
    }
    return highest;
}

} // namespace

std::optional<QString> invoiceNumberSuccessor(const QString &number)
{
    const auto form = numberForm(number);
    if (!form)
        return std::nullopt;
    QString digits = form->digits;
    qsizetype i = digits.size() - 1;
    while (i >= 0 && digits[i] == u'9')
        digits[i--] = u'0';
    if (i < 0)
        digits.prepend(u'1');
    else
        digits[i] = QChar(digits[i].unicode() + 1);
    return form->before + digits + form->after;
}

std::optional<QString> proposedInvoiceNumber(RecordAccessObject &headers)
{
    const int key = headers.KeyNumber();
    std::optional<QString> proposal;
    {
        const auto walk = headers.walk(); // one read for both looks
        if (const auto latest = latestInvoiceNumber(headers))
            if (const auto form = numberForm(*latest))
                proposal = invoiceNumberSuccessor(highestOfForm(headers, *form, *latest));
    }
    headers.SetKeyNumber(key);
    const int field = headers.layout().fieldIndex("InvNumber");
    if (proposal && !records::textFitsField(headers.layout().fields[field], proposal->toStdString()))
        return std::nullopt;
    return proposal;
}

} // namespace books
