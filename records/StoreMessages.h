// Texts both storages give for the same events.
#pragma once

namespace records {

inline const char *changedByAnotherUser()
{
    return "This record was changed by another user since you read it; it has been read again.";
}

inline const char *deletedByAnotherUser()
{
    return "This record was deleted by another user since you read it.  Your changes were not stored";
}

} // namespace records
