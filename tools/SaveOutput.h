// The file `recutil save` writes. It never takes the place of a file that is
// there, unless told to replace one that is not a record file; a record file
// (known by its content, whatever its name) is never replaced. The backup is
// written under a temporary name beside it and moved into place only when
// complete and durable, so a failure leaves no half-written file.
#pragma once

#include <string>
#include <string_view>

namespace recutil {

class SaveOutput {
public:
    // Throws Failure, naming `path`, when something is there that may not be
    // replaced (anything, unless `replace`), or when the file cannot be made.
    SaveOutput(const std::string &path, bool replace);
    ~SaveOutput();
    SaveOutput(const SaveOutput &) = delete;
    SaveOutput &operator=(const SaveOutput &) = delete;

    // Collects small writes into one buffer of at most a megabyte.
    void write(std::string_view bytes);

    // Makes the data durable, then moves it into place in one step; a file
    // that appeared at the path meanwhile is left as it is and the save fails.
    void commit();

private:
    void flush();
    void moveIntoPlace();
    [[noreturn]] void fail();

    std::string m_finalPath;
    std::string m_path;
    std::string m_pending;
    bool m_replace;
    int m_fd = -1;
    bool m_committed = false;
};

} // namespace recutil
