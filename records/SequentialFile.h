// The unformatted sequential format of record backups: for each record its
// length in decimal digits, a comma, the raw record bytes and CR LF; one
// Ctrl-Z at the end.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace records {

constexpr char SequentialEndMark = '\x1a';

// A file that cannot be read or is not in the format; the message names the
// file and, for the format, the record.
struct SequentialFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads such a file record by record through one fixed buffer, so that a
// file of any size is read in constant memory.
class SequentialReader {
public:
    // `bufferSize` bytes are read at a time; small buffers (the fuzz target's)
    // let records and lengths cross the buffer's end often.
    explicit SequentialReader(const std::string &path, size_t bufferSize = size_t(1) << 20);
    ~SequentialReader();
    SequentialReader(const SequentialReader &) = delete;
    SequentialReader &operator=(const SequentialReader &) = delete;

    // The next record into `record`, or false at the end mark. A signal that
    // interrupts a read (one the program catches) ends reading with an error. A record
    // longer than `keep` bytes is passed over (its bytes are not kept); its
    // announced length is in `length` either way.
    bool next(std::string &record, size_t keep, size_t &length);

    // Number of the record the last next() read, counted from 1.
    std::int64_t number() const { return m_number; }
    // Share of the file read so far, in percent.
    int percentRead() const { return m_size ? int(m_consumed * 100 / m_size) : 100; }

private:
    int get();
    bool refill();
    [[noreturn]] void failToRead() const;
    SequentialFileError malformed(const std::string &reason) const;

    std::string m_path;
    std::string m_buffer;
    int m_fd = -1;
    size_t m_at = 0, m_end = 0;
    std::uint64_t m_size = 0, m_consumed = 0;
    std::int64_t m_number = 0;
};

} // namespace records
