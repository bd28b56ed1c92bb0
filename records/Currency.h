// The current record of a record file, as both storages keep it, and what
// both do when Update or Delete finds it changed by another program.
#pragma once

#include "RecordStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace records {

struct Currency {
    bool valid = false;      // a current record exists
    bool positioned = false; // a place in the orders is known, even after Delete
    std::uint32_t position = 0;
    std::string data;                             // the record as it was read or written here
    std::vector<std::optional<std::string>> keys; // ordered key values, null when outside the order
};

// Another program changed or deleted the current record since it was read:
// reads it again into `record` (or, when it is gone, leaves `record` alone
// and no record current), says so in `reason`, and answers 80. Another
// failure of the read answers its own status.
int answerConflict(RecordStore &store, Currency &current, std::string &reason, std::string &record);

} // namespace records
