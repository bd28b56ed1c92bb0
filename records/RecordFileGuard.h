// The record files this process holds open through SQLite, and the question
// every piece of code must ask before it opens a file it was handed from
// outside (a path the user chose, or one a record names).
//
// The invariant: nothing in this process opens a record file's database, its
// write-ahead log (-wal), its shared-memory index (-shm) or its journal beside
// SQLite. Closing any descriptor of a file drops all of the process's POSIX
// locks on it, SQLite's included; another program then takes the file for
// unused, removes the log and index, and what this program saves afterwards
// goes into a removed log and is lost at a crash. RecordFile keeps its own
// code from opening these files; outside code learns here which files they
// are. The answer comes from stat() alone, so asking never opens a file.
#pragma once

#include <optional>
#include <string>

namespace records {

// Kept by RecordFile: `owner` holds `path` open through SQLite from the first
// call until the second.
void noteHeldBySqlite(const void *owner, const std::string &path);
void noteReleasedBySqlite(const void *owner);

// Why `path` must not be opened here, as a message naming it; none when it
// may be. Refused are the files held open (found by device and inode, so a
// link or another spelling of the path is caught too) with their -wal, -shm
// and -journal, and every *.dat, *.dat-wal, *.dat-shm and *.dat-journal of a
// folder that holds one of them, which the program may open later.
std::optional<std::string> refusalToOpenBesideSqlite(const std::string &path);

} // namespace records
