// What the program tells Qt about itself at start.
#pragma once

#include <QString>

// The name of the application property that carries the application title
// for message boxes without a title of their own and for the PDF's creator.
inline constexpr char ApplicationTitleProperty[] = "applicationTitle";

// Names the program (its name chooses the data folder), its version, title
// and window icon. No display name is set: the window system would append it
// to every window's caption, which must stay exactly as the program sets it.
void setUpApplication();
