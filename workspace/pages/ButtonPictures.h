#pragma once

#include <QIcon>

// The pictures of the picture buttons, painted so that they scale cleanly.
namespace ButtonPictures {
QIcon search();
QIcon newRecord();
QIcon edit();
QIcon save();
QIcon remove();
QIcon copy();
QIcon refresh();
QIcon searchMode();
QIcon editMode();
} // namespace ButtonPictures
