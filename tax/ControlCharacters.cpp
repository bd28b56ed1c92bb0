/*
 * Finds Unicode control characters (category Cc), tabs and line breaks included.
 */
#include "ControlCharacters.h"

namespace tax {

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

} // namespace tax
