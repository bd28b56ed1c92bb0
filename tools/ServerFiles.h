// What recutil asks a record server itself, without opening a record file
// there (opening creates a missing file): whether the file's tables are
// there, and removing the empty tables a failed load or copy created.
#pragma once

#include <string>

namespace recutil {

// True when the record file at the server address `location` exists (its
// schema is there), asked with a query that changes nothing. Throws
// std::runtime_error with a message for the user when the address cannot be
// used or the server does not answer.
bool serverFileExists(const std::string &location);

// Removes the record file at `location` when it holds no record; false when
// it holds records or could not be removed.
bool removeEmptyServerFile(const std::string &location);

} // namespace recutil
