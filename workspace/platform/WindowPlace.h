// Where and how large the main window was when last closed, kept between runs
// in the program's settings (group "Window").
#pragma once

class QWidget;

namespace WindowPlace {

// Puts `window` at its remembered place and size (maximized if it was);
// false when none is remembered or it no longer fits any screen.
bool restore(QWidget &window);
void save(const QWidget &window);

} // namespace WindowPlace
