// An SQLite VFS for tests that simulates a power cut: it wraps the default
// VFS and keeps every write in memory until the file is synced. When the
// process ends without a sync, those writes never reach the real file, just
// as a machine that loses power loses what was still in the disk cache.
#pragma once

constexpr const char *PowerCutVfsName = "powercut";

// The exit code of a process whose power failed during a sync.
constexpr int PowerCutExitCode = 86;

// Registers the VFS under PowerCutVfsName (not as the default). Idempotent.
void registerPowerCutVfs();

enum class SyncedFile { Database, Wal };

// Which of the writes still waiting for a sync reach the disk when the power
// fails: a disk may have written any of them, in any order.
enum class SurvivingWrites {
    None,      // every unsynced write is lost
    Alternate, // the 1st, 3rd, 5th... unsynced write of each file reaches the disk
    FirstHalf, // the first half of each file's unsynced writes reaches the disk
};

// The power fails during the `nth` sync (counted from 1) of a file of that
// kind, before the sync takes effect: the process ends with PowerCutExitCode.
void failPowerAtSync(SyncedFile file, int nth, SurvivingWrites survivors);
