// Stored bytes and pasted text may hold control characters (NUL bytes left in
// unused space, line breaks); no value of the tax data has one.
#pragma once

#include <QString>

namespace tax {

bool hasControlCharacter(const QString &text);

} // namespace tax
