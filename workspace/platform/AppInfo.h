// The program's names and version, as captions and messages show them.
#pragma once

#include <QString>

namespace AppInfo {

inline const QString ProductTitle = QStringLiteral(" Varnello"); // the leading blank is part of it
inline const QString ApplicationTitle = QStringLiteral("Invoices");
constexpr int Major = 1, Minor = 1, Revision = 5;

inline QString versionText() { return QStringLiteral("%1.%2.%3").arg(Major).arg(Minor).arg(Revision); }

} // namespace AppInfo
