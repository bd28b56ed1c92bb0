/*
 * Chooses between the local and the server storage by the form of the location, and supplies the
 * deletion of a record with its dependents that a storage inherits unless it overrides it. That
 * deletion removes the record first, then walks the other store along the dependents' key while
 * its leading segments match. The lock wait is one atomic value shared by the process.
 */
#include "RecordStore.h"

#include "KeyCodec.h"
#include "RecordFile.h"
#include "ServerAddress.h"
#include "ServerRecordFile.h"
#include "Status.h"

#include <algorithm>
#include <atomic>
#include <filesystem>

namespace records {

namespace {

// Deletes the dependents one by one: the first failure (those that failed
// stay, the others go), or 0.
int removeEach(const Dependents &dependents)
{
    RecordStore &store = dependents.store;
    const KeyDef leading = leadingSegments(dependents);
    const std::string wanted = encodeKeyValue(leading, dependents.keySource.data());
    int firstFailure = status::Success;
    std::string record;
    // The search uses the whole key, so the later segments of keySource must not exceed those of
    // any dependent, or the walk starts past it.
    int s = store.getGreaterOrEqual(dependents.key, dependents.keySource, record);
    while (s == status::Success && encodeKeyValue(leading, record.data()) == wanted) {
        // One that cannot go stays behind; the others still go.
        if (int failed = store.remove(record); failed && !firstFailure)
            firstFailure = failed;
        s = store.getNext(dependents.key, record);
    }
    if (firstFailure)
        return firstFailure;
    // Running off the end of the file is a normal finish; other statuses are passed on.
    return s == status::EndOfFile ? status::Success : s;
}

} // namespace

KeyDef leadingSegments(const Dependents &dependents)
{
    KeyDef key = dependents.store.layout().keys.at(size_t(dependents.key));
    // Clamped to at least one segment and at most all: 0 becomes 1.
    key.segments.resize(std::min(key.segments.size(), size_t(std::max(dependents.segments, 1))));
    return key;
}

int RecordStore::removeWithDependents(std::string &record, const Dependents &dependents, int &dependentsStatus)
{
    dependentsStatus = status::Success;
    // On failure the dependents stay untouched and dependentsStatus remains 0.
    if (int s = remove(record))
        return s;
    dependentsStatus = removeEach(dependents);
    return status::Success;
}

namespace {
std::atomic<int> lockWait{DefaultLockWaitMs};
} // namespace

int lockWaitMs() { return lockWait.load(std::memory_order_relaxed); }
void setLockWaitMs(int milliseconds) { lockWait.store(std::max(0, milliseconds), std::memory_order_relaxed); }

bool isServerLocation(const std::string &location) { return ServerAddress::isServerAddress(location); }

std::unique_ptr<RecordStore> makeRecordStore(const RecordLayout &layout, const std::string &location)
{
    if (isServerLocation(location))
        return std::make_unique<ServerRecordFile>(layout, location);
    return std::make_unique<RecordFile>(layout, location);
}

std::string recordFileLocation(const std::string &dataFolder, const std::string &fileName)
{
    if (isServerLocation(dataFolder))
        return ServerAddress::fileInDatabase(dataFolder, fileName);
    if (dataFolder.empty())
        return fileName;
    return (std::filesystem::path(dataFolder) / fileName).string();
}

} // namespace records
