// A focus that can be seen from across the room.
#pragma once

#include <QList>

class QWidget;

// Buttons and text boxes among `controls` draw their keyboard focus as a ring
// two pixels wide in the palette's highlight colour, however the focus came;
// the style's own is a faint line, on buttons only after Tab. The rest of
// their look stays the application style's. Other widgets are left alone.
void ringFocusClearly(const QList<QWidget *> &controls);

// The same ring on every button and box of the program, its dialogs and the
// search window included. Called once, after the application is made.
void ringFocusClearlyEverywhere();

// The ring's width in pixels.
inline constexpr int FocusRingWidth = 2;
