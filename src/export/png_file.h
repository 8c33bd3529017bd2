#pragma once

#include <string>

#include "core/raster/bitmap.h"

// Writes the surface as an 8-bit RGB PNG at strPath. The file appears whole
// or not at all: the picture goes to a temporary file in the same folder,
// which is renamed over strPath only once it is complete and flushed, and
// removed on any failure. Returns an empty string on success, else the
// message for the user.
[[nodiscard]] std::string WritePngFile(const gb::CBitmap& bmp, const std::string& strPath);
