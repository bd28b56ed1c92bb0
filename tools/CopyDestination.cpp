/*
 * Chooses between a server and a folder as the place a copy writes to, names the staged files and
 * lets a test halt the copy.
 */
#include "CopyDestination.h"

#include "FolderDestination.h"
#include "RecordStore.h"
#include "ServerFiles.h"

#include <csignal>
#include <cstdlib>
#include <iostream>

namespace recutil {

std::string CopyDestination::stagedLocation(const std::string &fileName) const
{
    return records::recordFileLocation(m_dest, fileName + ".copying");
}

std::unique_ptr<CopyDestination> copyDestination(const std::string &dest)
{
    if (records::isServerLocation(dest))
        return serverDestination(dest);
    return std::make_unique<FolderDestination>(dest);
}

void stopHereForATest(const std::string &moment)
{
    const char *stopAt = std::getenv("RECUTIL_COPY_STOP_BEFORE");
    if (!stopAt || moment != stopAt)
        return;
    // Written and flushed before the signal, since a stopped process can report nothing more.
    std::cerr << "recutil: stopped before " + moment + "\n" << std::flush;
    std::raise(SIGSTOP);
}

} // namespace recutil
