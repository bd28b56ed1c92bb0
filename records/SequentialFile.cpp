/*
 * Reads a backup file strictly forwards through one buffer that is refilled whenever it has been
 * used up. next() takes the length and the closing CR LF byte by byte through get(), but copies
 * record data in blocks straight from the buffer; both share the same read place. Any departure
 * from the format ends in an exception, so a false from next() means the end mark was found with
 * nothing after it.
 */
#include "SequentialFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace records {

SequentialReader::SequentialReader(const std::string &path, size_t bufferSize)
    : m_path(path), m_buffer(std::max<size_t>(bufferSize, 1), '\0')
{
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0)
        failToRead();
    m_size = std::uint64_t(info.st_size);
}

SequentialReader::~SequentialReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SequentialReader::next(std::string &record, size_t keep, size_t &length)
{
    // Counted before anything is read, so that malformed() names the record in progress.
    ++m_number;
    int c = get();
    if (c < 0)
        throw malformed("the file ends without its end mark (Ctrl-Z)");
    if (c == SequentialEndMark) {
        if (get() >= 0)
            throw malformed("data follows the end mark (Ctrl-Z)");
        return false;
    }
    length = 0;
    int digits = 0;
    for (; c >= '0' && c <= '9'; c = get()) {
        // At most nine digits pass, so the length stays below 1,000,000,000 and cannot overflow
        // even a 32-bit size_t.
        if (++digits == 10)
            throw malformed("the length has too many digits");
        length = length * 10 + size_t(c - '0');
    }
    if (digits == 0)
        throw malformed("the length is not a decimal number");
    if (c != ',')
        throw malformed("no comma after the length " + std::to_string(length));
    record.clear();
    size_t left = length;
    while (left > 0) {
        if (m_at == m_end && !refill())
            throw malformed("the data is cut short (" + std::to_string(length) + " bytes announced, "
                            + std::to_string(length - left) + " present)");
        // A record may span several refills: with 10 bytes to go and 4 in the buffer, this takes
        // 4, then 6 after the refill.
        const size_t n = std::min(left, m_end - m_at);
        // A record that is too long leaves `record` empty, yet its bytes are still stepped over to
        // reach the CR LF.
        if (length <= keep)
            record.append(m_buffer.data() + m_at, n);
        m_at += n;
        left -= n;
    }
    if (get() != '\r' || get() != '\n')
        throw malformed("the record's " + std::to_string(length) + " bytes are not followed by CR LF");
    return true;
}

int SequentialReader::get()
{
    if (m_at == m_end && !refill())
        return -1;
    // The cast keeps a 0xFF byte at 255, apart from the -1 that means no more data.
    return static_cast<unsigned char>(m_buffer[m_at++]);
}

bool SequentialReader::refill()
{
    // Overwrites the buffer from its start, so it may be called only once m_at has reached m_end.
    const ssize_t got = ::read(m_fd, m_buffer.data(), m_buffer.size());
    if (got < 0 && errno == EINTR) // only a signal the program catches interrupts a read
        throw SequentialFileError(m_path + ": reading was interrupted");
    if (got < 0)
        failToRead();
    m_at = 0;
    m_end = size_t(got);
    m_consumed += std::uint64_t(got);
    return got > 0;
}

void SequentialReader::failToRead() const
{
    // Takes its reason from errno, so no other system call may come between the failure and this
    // one.
    throw SequentialFileError(m_path + " cannot be read: " + std::strerror(errno) + ".");
}

SequentialFileError SequentialReader::malformed(const std::string &reason) const
{
    return SequentialFileError(m_path + ": record " + std::to_string(m_number) + ": " + reason);
}

} // namespace records
