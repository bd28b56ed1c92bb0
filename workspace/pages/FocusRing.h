// A focus that can be seen from across the room.
#pragma once

// Every button and text box of the program, its dialogs and the search
// window included, draws its keyboard focus as a ring two pixels wide in the
// palette's highlight colour, however the focus came; the style's own is a
// faint line, on buttons only after Tab. The rest of the look stays the
// application style's. Called once, after the application is made.
void ringFocusClearlyEverywhere();

// The ring's width in pixels.
inline constexpr int FocusRingWidth = 2;
