#pragma once

#include <windows.h>

namespace gbw {

// Makes a page's static text of four blanks a colour swatch: its text box
// shows the colour the page gives the static (WM_CTLCOLORSTATIC's text
// background), with a one-pixel border in the text colour round it
// (core/ui/swatch_box.h); the rest shows the dialog's background.
void MakeColorSwatch(HWND hStatic);

} // namespace gbw
