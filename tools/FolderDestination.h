// A copy into a data folder: each file is written beside its place
// (InvHdr.dat.copying), and once all are written they are renamed into their
// places. Before the first rename a note in the folder names every file being
// placed, as it is (device, inode, size, time of change), and it goes after the
// last: a copy cut between two renames is known by it, and the next copy
// removes the files it had placed, unless they were changed since or another
// program has them open. The folder is locked (flock) for one copy at a time.
#pragma once

#include "CopyDestination.h"

namespace recutil {

class FolderDestination final : public CopyDestination {
public:
    explicit FolderDestination(std::string folder) : CopyDestination(std::move(folder)) {}
    ~FolderDestination() override;

    void claim() override;
    // Lines before headers: were the renames stopped half-way by the machine
    // itself, the folder would hold lines without their header, never the reverse.
    void placeStaged(const std::vector<std::string> &fileNames) override;
    void discardStaged() override;

private:
    std::string pathOf(const std::string &fileName) const;
    std::string notePath() const;
    void removeWhatACutCopyPlaced();
    void writeNote(const std::vector<std::string> &fileNames);

    int m_lock = -1; // the folder, opened to lock it
};

} // namespace recutil
