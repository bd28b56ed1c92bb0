// What recutil asks a record server itself, without opening a record file
// there (opening creates a missing file): whether the file's tables are
// there, removing the empty tables a failed load or copy created, and a copy
// into a database.
#pragma once

#include "CopyDestination.h"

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

// A copy into the database `dest`: each file is written as a schema of its own
// ("InvHdr.dat.copying"), and one transaction puts all of them in place of
// the empty files there; a cut copy leaves only those schemas, which the next
// copy drops. A session lock lets one copy at a time into the database.
std::unique_ptr<CopyDestination> serverDestination(const std::string &dest);

} // namespace recutil
