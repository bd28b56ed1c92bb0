// recutil copy: every record file of a data folder or a server's database
// into another one, file by file, each compared with its source, all put in
// place together.
#pragma once

#include <string>

namespace recutil {

// Copies the five record files of `source` into `dest` (each a folder path or
// a postgresql:// database address), whose files must be missing or empty.
// A file the source lacks is made empty at the destination, and said so; a
// source that holds none of them is refused. Every file is checked before
// anything is written; each is then copied in one transaction beside its
// place and compared with its source, and all are put in place at the end
// (CopyDestination), so the destination gets all of them or none. Prints a
// line per file and a summary; throws Failure, naming the file, when one fails.
int copy(const std::string &source, const std::string &dest);

} // namespace recutil
