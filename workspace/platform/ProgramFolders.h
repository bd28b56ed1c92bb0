#pragma once

#include <QString>

// The folder of the files delivered with the program (the user guide). An
// installed program finds it from its own folder, bin/ -> share/invoices/
// under the same prefix, so any prefix works; in the build tree, where no
// such folder exists, the files lie beside the program.
QString programDataFolder(const QString &programFolder);
