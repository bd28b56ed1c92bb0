// The save-file reader of `recutil load`: any bytes read as the unformatted
// sequential format either give records or stop with SequentialFileError,
// and each record of a file's length goes through what a load does with it
// (its fields read, its keys encoded).
#include "FuzzSupport.h"

#include "FieldCodec.h"
#include "KeyCodec.h"
#include "RecordLayout.h"
#include "SequentialFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    // The first byte picks the file the records are loaded into and the size
    // of the reader's buffer (1 to 64 bytes, so that records cross its end).
    if (size == 0)
        return 0;
    const auto &layouts = records::allLayouts();
    const records::RecordLayout &layout = layouts[data[0] % layouts.size()];
    const size_t bufferSize = size_t(data[0] >> 2) + 1;
    const std::string path = fuzz::scratchFolder() + "/load.sav";
    fuzz::writeFile(path, reinterpret_cast<const char *>(data + 1), size - 1);

    try {
        records::SequentialReader reader(path, bufferSize);
        std::string record;
        size_t length = 0;
        std::int64_t count = 0;
        while (reader.next(record, size_t(layout.recordLength), length)) {
            FUZZ_CHECK(reader.number() == ++count);
            FUZZ_CHECK(length <= 999999999);
            FUZZ_CHECK(record.size() == (length <= size_t(layout.recordLength) ? length : 0));
            FUZZ_CHECK(reader.percentRead() >= 0 && reader.percentRead() <= 100);
            if (record.size() != size_t(layout.recordLength))
                continue;
            for (const records::FieldDef &field : layout.fields)
                records::readField(field, record.data());
            for (const records::KeyDef &key : layout.keys)
                records::orderedKeyValue(key, record.data());
        }
        FUZZ_CHECK(reader.percentRead() == 100);
    } catch (const records::SequentialFileError &) {
        // A malformed file is refused with its reason; that is all it may do.
    }
    return 0;
}
