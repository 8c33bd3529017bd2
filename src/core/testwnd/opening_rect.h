#pragma once

#include "core/types.h"

namespace gb {

// The rectangle the test window opens over, from the one saved in the
// settings (left, top, right, bottom as Load gives them).
//
// Load tests each key on its own, so a file may hold an inverted or empty
// rectangle (Right not beyond Left, Bottom not beyond Top). A window of that
// size could not be seen or grabbed, and the next close would save it again.
// The window therefore keeps the saved left and top (never negative) and
// takes at least the smallest size a resize allows, kMinWindowWidth x
// kMinWindowHeight; a proper rectangle of at least that size opens as saved.
[[nodiscard]] RECT OpeningRect(const RECT& rcSaved) noexcept;

} // namespace gb
