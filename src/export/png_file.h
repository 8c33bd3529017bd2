#pragma once

#include <string>

#include "core/raster/bitmap.h"

// The export command's picture file: an 8-bit RGB PNG, encoded with zlib
// alone, so that every platform writes the same bytes for the same pixels.

// Encodes the surface into out (replacing what it held). Each row takes
// the PNG filter whose bytes sum smallest as signed values, the usual
// choice of encoders; the image data is one zlib stream at the default
// level in chunks of at most 1 MiB. Returns an empty string on success,
// else the message for the user.
[[nodiscard]] std::string EncodePng(const gb::CBitmap& bmp, std::string& out);

// Writes the surface as a PNG at strPath (UTF-8). Only a regular file or a
// name that does not exist yet is a target: a folder, a device, a FIFO or
// a socket (also behind a link) is refused and stays untouched. The picture
// is complete in memory before any file is made; the file then appears
// whole or not at all (see PlacePictureFile). bAllowUnnamed false writes
// through a named temporary file even where the file system has unnamed
// ones. Returns an empty string on success, else the message for the user,
// which names the path.
[[nodiscard]] std::string WritePngFile(const gb::CBitmap& bmp, const std::string& strPath,
                                       bool bAllowUnnamed = true);
