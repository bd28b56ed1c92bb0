// Inserts invoice lines into a record file and prints the number of each
// insert that answered 0, so that a test can crash it and then check that
// every acknowledged record survived.
//
//   crash_writer kill <InvLin.dat> <count>
//       Inserts up to <count> records through the default VFS, or into a file
//       on a server (postgresql://...); the test kills it.
//   crash_writer batch <InvLin.dat> <count>
//       Opens a batch, inserts <count> records into it, prints "inserted" and
//       waits for its standard input to close before it commits; the test
//       kills it first.
//   crash_writer powercut <InvLin.dat> <count> [wal|database <nth> none|alternate|firsthalf]
//       Inserts through the power-cut VFS. The power fails during the <nth> sync
//       of the WAL or the database file, or else right after <count> inserts.
//   crash_writer unsafe <file> <count> powercut|default
//       Inserts <count> rows through a plain SQLite connection with
//       synchronous=OFF, then ends without closing: a check of the simulator.
//
// Record n (its position in the file too) holds InvNo "INV<n>", ItemLineNum
// n % 30000, ItemKey "KEY<n>", ItemDesc "Line <n> written before the crash",
// ItemQty n % 1000 and ItemPrice n / 4. Numbering continues after the
// records the file already holds.
#include "FieldCodec.h"
#include "PowerCutVfs.h"
#include "RecordFile.h"
#include "RecordStore.h"

#include <sqlite3.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

std::string recordFor(const records::RecordLayout &layout, std::int64_t n)
{
    std::string record(size_t(layout.recordLength), ' ');
    for (const records::FieldDef &f : layout.fields)
        records::clearField(f, record.data());
    const std::string values[][2] = {
        {"InvNo", "INV" + std::to_string(n)},   {"ItemLineNum", std::to_string(n % 30000)},
        {"ItemKey", "KEY" + std::to_string(n)}, {"ItemDesc", "Line " + std::to_string(n) + " written before the crash"},
        {"ItemQty", std::to_string(n % 1000)},  {"ItemPrice", records::shortestDecimal(double(n) / 4)},
    };
    for (const auto &[name, text] : values)
        records::writeField(layout.fields[size_t(layout.fieldIndex(name))], record.data(), text);
    return record;
}

void acknowledge(std::int64_t n)
{
    std::printf("%lld\n", static_cast<long long>(n));
    std::fflush(stdout);
}

int fail(const std::string &message)
{
    std::fprintf(stderr, "crash_writer: %s\n", message.c_str());
    return 2;
}

int insertRecords(const char *path, std::int64_t count, const char *vfs)
{
    const records::RecordLayout *layout = records::layoutForFile(path);
    if (!layout)
        return fail(std::string("no record layout for ") + path);
    const std::unique_ptr<records::RecordStore> opened = vfs ? std::make_unique<records::RecordFile>(*layout, path, vfs)
                                                             : records::makeRecordStore(*layout, path);
    records::RecordStore &file = *opened;
    if (file.open())
        return fail(file.openError());
    std::int64_t existing = 0;
    if (const int s = file.count(existing))
        return fail("count answered " + std::to_string(s));
    for (std::int64_t n = existing + 1; n <= existing + count; ++n) {
        if (const int s = file.insert(recordFor(*layout, n)))
            return fail("insert " + std::to_string(n) + " answered " + std::to_string(s));
        if (file.position() != n)
            return fail("record " + std::to_string(n) + " went to position " + std::to_string(file.position()));
        acknowledge(n);
    }
    if (vfs)
        _exit(0); // the power fails with nothing left unsynced
    return 0;
}

int insertInBatch(const char *path, std::int64_t count)
{
    const records::RecordLayout *layout = records::layoutForFile(path);
    if (!layout)
        return fail(std::string("no record layout for ") + path);
    const auto file = records::makeRecordStore(*layout, path);
    if (file->open())
        return fail(file->openError());
    if (const int s = file->beginBatch())
        return fail("beginBatch answered " + std::to_string(s));
    for (std::int64_t n = 1; n <= count; ++n)
        if (const int s = file->insert(recordFor(*layout, n)))
            return fail("insert " + std::to_string(n) + " answered " + std::to_string(s));
    std::printf("inserted\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    if (const int s = file->commitBatch())
        return fail("commitBatch answered " + std::to_string(s));
    return 0;
}

int exec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return 0;
    const int rc = fail(std::string(sql) + ": " + (error ? error : "?"));
    sqlite3_free(error);
    return rc;
}

int insertUnsafely(const char *path, std::int64_t count, const char *vfs)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs) != SQLITE_OK)
        return fail(sqlite3_errmsg(db));
    // The table itself is stored safely; only the rows go without syncs.
    if (int rc = exec(db,
                      "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                      "CREATE TABLE rows(n INTEGER PRIMARY KEY, text TEXT NOT NULL)"))
        return rc;
    if (int rc = exec(db, "PRAGMA synchronous=OFF"))
        return rc;
    for (std::int64_t n = 1; n <= count; ++n) {
        const std::string insert = "INSERT INTO rows VALUES(" + std::to_string(n) + ", 'row " + std::to_string(n)
            + "')";
        if (int rc = exec(db, insert.c_str()))
            return rc;
        acknowledge(n);
    }
    _exit(0);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return fail("usage: crash_writer kill|batch|powercut|unsafe <file> <count> [...]");
    const std::string mode = argv[1];
    const char *path = argv[2];
    const std::int64_t count = std::atoll(argv[3]);

    if (mode == "kill")
        return insertRecords(path, count, nullptr);
    if (mode == "batch")
        return insertInBatch(path, count);
    registerPowerCutVfs();
    if (mode == "unsafe" && argc == 5)
        return insertUnsafely(path, count, std::strcmp(argv[4], "powercut") == 0 ? PowerCutVfsName : nullptr);
    if (mode != "powercut")
        return fail("unknown mode " + mode);
    if (argc == 7) {
        const std::string file = argv[4], survivors = argv[6];
        if ((file != "wal" && file != "database")
            || (survivors != "none" && survivors != "alternate" && survivors != "firsthalf"))
            return fail("unknown power cut " + file + " " + survivors);
        failPowerAtSync(file == "wal" ? SyncedFile::Wal : SyncedFile::Database, std::atoi(argv[5]),
                        survivors == "none"            ? SurvivingWrites::None
                            : survivors == "alternate" ? SurvivingWrites::Alternate
                                                       : SurvivingWrites::FirstHalf);
    }
    return insertRecords(path, count, PowerCutVfsName);
}
