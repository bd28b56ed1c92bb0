#pragma once

#include <QString>

// A status as messages append it: one blank in the place of its sign.
inline QString statusText(int status) { return (status < 0 ? "" : " ") + QString::number(status); }
