#include "PrintedText.h"

#include <algorithm>

namespace documents {

namespace {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x85:   // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

} // namespace

QString asOneLine(const QString &text)
{
    if (std::none_of(text.cbegin(), text.cend(), isLineBreak))
        return text; // the common case: the text is shared, not copied
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i])) {
            line += text[i];
            continue;
        }
        line += u' ';
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i; // one break, one blank
    }
    return line;
}

} // namespace documents
