/*
 * Finds out what became of a record that another program touched, by reading its position again,
 * and turns the outcome into a status and a message.
 */
#include "Currency.h"

#include "Status.h"
#include "StoreMessages.h"

namespace records {

int answerConflict(RecordStore &store, Currency &current, std::string &reason, std::string &record)
{
    std::string stored;
    const int s = store.getDirect(current.position, stored);
    if (s == status::Success) {
        record = std::move(stored);
        reason = changedByAnotherUser();
    } else if (s == status::InvalidPosition) {
        current.valid = false; // GetNext and GetPrevious still move from where it stood
        reason = deletedByAnotherUser();
    } else {
        // The read itself failed, so reason, record and current stay as they were.
        return s;
    }
    return status::Conflict;
}

} // namespace records
