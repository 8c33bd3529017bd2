#pragma once

#include "core/types.h"

namespace gb {

// A colour swatch is a static text of four blanks whose text box shows the
// colour: the box is the blanks' extent (nTextWidth x nLineHeight) at the
// control's top left, cut to the control (nWidth x nHeight); the rest of
// the control shows the dialog's background. A one-pixel border in the
// dialog's text colour goes round the box, so that a swatch in the
// dialog's own light gray, or white, still shows where it is.
struct CSwatchBox {
  RECT rcBox;   // filled with the colour, border included
  bool bBorder; // the box is larger than its border both ways
};

[[nodiscard]] constexpr CSwatchBox SwatchBox(int nTextWidth, int nLineHeight, int nWidth,
                                             int nHeight) noexcept {
  const int nRight = nTextWidth < nWidth ? nTextWidth : nWidth;
  const int nBottom = nLineHeight < nHeight ? nLineHeight : nHeight;
  const RECT rc{0, 0, nRight > 0 ? nRight : 0, nBottom > 0 ? nBottom : 0};
  return CSwatchBox{rc, rc.Width() > 2 && rc.Height() > 2};
}

} // namespace gb
