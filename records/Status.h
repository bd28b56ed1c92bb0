// Status codes of record operations, numbered as the record manager does.
#pragma once

namespace records::status {

constexpr int Success = 0;
constexpr int InvalidOperation = 1;
constexpr int IoError = 2;
constexpr int FileNotOpen = 3;
constexpr int KeyNotFound = 4;
constexpr int DuplicateKey = 5;
constexpr int InvalidKeyNumber = 6;
constexpr int NoCurrentRecord = 8;
constexpr int EndOfFile = 9;
constexpr int DiskFull = 18;
constexpr int DataBufferTooShort = 22;
constexpr int InvalidPosition = 43;
// The record was changed or deleted by another user since it was read here.
constexpr int Conflict = 80;
constexpr int FileLocked = 85;

} // namespace records::status
