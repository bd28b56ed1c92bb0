// Texts both storages give for the same events.
#pragma once

#include <string>

namespace records {

// Another program held what an operation needed for longer than it waits (lockWaitMs()).
inline std::string inUseByAnotherProgram(const std::string &file, const std::string &reason)
{
    return "The record file " + file + " is in use by another program (" + reason + "); please try again.";
}

// A write, or the opening of a file that needs to write, found no room on the disk.
inline const char *diskFull() { return "The disk is full.  The record was not stored"; }

inline const char *changedByAnotherUser()
{
    return "This record was changed by another user since you read it; it has been read again.";
}

inline const char *deletedByAnotherUser()
{
    return "This record was deleted by another user since you read it.  Your changes were not stored";
}

} // namespace records
