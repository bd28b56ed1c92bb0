// Opening a record file whose bytes were changed: the file is refused with a
// reason, or it opens and every operation answers a status; the program never
// crashes, and every record handed out has the file's record length.
#include "FuzzSupport.h"

#include "RecordFile.h"
#include "RecordLayout.h"
#include "Status.h"

#include <cstdint>
#include <set>
#include <string>

namespace {

namespace status = records::status;

void checkStatus(int s)
{
    static const std::set<int> known = {status::Success,         status::IoError,
                                        status::FileNotOpen,     status::KeyNotFound,
                                        status::DuplicateKey,    status::InvalidKeyNumber,
                                        status::NoCurrentRecord, status::EndOfFile,
                                        status::DiskFull,        status::DataBufferTooShort,
                                        status::InvalidPosition, status::FileLocked};
    FUZZ_CHECK(known.count(s) == 1);
}

// A positioning call: a known status, and a record of the right length on success.
void checkRead(records::RecordFile &file, int s, const std::string &record)
{
    checkStatus(s);
    if (s == status::Success)
        FUZZ_CHECK(record.size() == size_t(file.layout().recordLength));
    if (s == status::FileNotOpen)
        FUZZ_CHECK(!file.openError().empty());
}

void exercise(records::RecordFile &file)
{
    std::int64_t n = 0;
    checkStatus(file.count(n));
    checkStatus(file.countDamaged(n));
    std::string record, first;
    for (int key = 0; key < int(file.layout().keys.size()) && file.isOpen(); ++key) {
        int s = file.getFirst(key, record);
        checkRead(file, s, record);
        if (s == status::Success)
            first = record;
        for (int i = 0; i < 20 && s == status::Success; ++i)
            checkRead(file, s = file.getNext(key, record), record);
        checkRead(file, s = file.getLast(key, record), record);
        for (int i = 0; i < 5 && s == status::Success; ++i)
            checkRead(file, s = file.getPrevious(key, record), record);
        int place = 0;
        checkStatus(file.percentage(key, place));
        checkRead(file, file.setPercentage(key, 5000, record), record);
        if (!first.empty())
            checkRead(file, file.getGreaterOrEqual(key, first, record), record);
    }
    checkRead(file, file.getDirect(1, record), record);
    if (first.empty() || !file.isOpen())
        return;
    // Writes: the same record again, a copy under new keys, and a delete.
    checkRead(file, file.getGreaterOrEqual(0, first, record), record);
    checkStatus(file.update(first));
    std::string other = first;
    for (char &c : other)
        c = char(c ^ 0x55);
    checkStatus(file.insert(other));
    std::string reread; // one connection: another's change (80) never happens, and is not a known answer
    checkStatus(file.remove(reread));
    checkStatus(file.insert(std::string(3, 'x')));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    // The last byte picks the file's layout; the bytes before it are the file
    // (SQLite does not read past the pages its header counts).
    if (size == 0)
        return 0;
    const auto &layouts = records::allLayouts();
    const records::RecordLayout &layout = layouts[data[size - 1] % layouts.size()];
    const std::string path = fuzz::scratchFolder() + "/" + layout.fileName;
    fuzz::writeFile(path, reinterpret_cast<const char *>(data), size - 1);
    {
        records::RecordFile file(layout, path);
        const int s = file.open();
        FUZZ_CHECK(s == status::Success || s == status::FileNotOpen);
        FUZZ_CHECK(file.isOpen() == (s == status::Success));
        if (s == status::FileNotOpen)
            FUZZ_CHECK(!file.openError().empty());
        else
            exercise(file);
    }
    for (const char *suffix : {"", "-wal", "-shm"})
        ::unlink((path + suffix).c_str());
    return 0;
}
