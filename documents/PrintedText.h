// A stored text as the page prints it. Texts of older programs, or loaded
// with recutil, may hold line breaks; a page line draws them as nothing, which
// runs the words on either side together.
#pragma once

#include <QString>

namespace documents {

// `text` on one line: every line break (CR LF, LF, CR, and the other ends of
// line Unicode names) one blank.
QString asOneLine(const QString &text);

} // namespace documents
