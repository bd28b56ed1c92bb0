// Where recutil copy writes: each file first beside its place, under a name
// of its own, and once every file is written and compared, all of them into
// their places together, so that a copy cut anywhere (Ctrl-C, a crash, a
// kill) leaves the destination with all five files or none of them.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace recutil {

class CopyDestination {
public:
    explicit CopyDestination(std::string dest) : m_dest(std::move(dest)) {}
    virtual ~CopyDestination() = default;

    // Where the record file `fileName` is written before it takes its place.
    std::string stagedLocation(const std::string &fileName) const;

    // Takes the destination for this copy alone (another copy into it is
    // refused) and removes what a copy cut before left there; a file the user
    // has changed since, or another program has open, is never removed. Does
    // nothing yet for a folder that is not there. Throws Failure.
    virtual void claim() = 0;
    // Moves the staged files into their places, replacing the empty files
    // there: all of them, or none when it fails. Throws Failure.
    virtual void placeStaged(const std::vector<std::string> &fileNames) = 0;
    // Removes every staged file (the copy failed).
    virtual void discardStaged() = 0;

protected:
    const std::string m_dest;
};

// A data folder or a server's database.
std::unique_ptr<CopyDestination> copyDestination(const std::string &dest);

// A test stops the copy at a moment a kill could not hit reliably: when the
// variable RECUTIL_COPY_STOP_BEFORE names `moment` ("staging InvHdr.dat",
// "placing InvHdr.dat"), the process says so on standard error and stops
// itself (SIGSTOP) for the test to kill it.
void stopHereForATest(const std::string &moment);

} // namespace recutil
