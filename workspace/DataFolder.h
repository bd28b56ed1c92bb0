#pragma once

#include <QString>

// Where the record files live when no folder is given: the program's folder
// under the user's data directory.
QString defaultDataFolderPath();
