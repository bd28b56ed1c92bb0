#pragma once

#include <QString>

// The folder the record files live in when none is given: the program's
// folder under the user's data directory, created when missing.
QString defaultDataFolder();
