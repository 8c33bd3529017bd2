#pragma once

// The few value types the whole core speaks: 32-bit flags and colours, and
// the half-open rectangle. They live in namespace gb so that a shell that
// also includes the platform's own headers (which define RECT, COLORREF and
// BOOL globally) sees no clash.

#include <cstdint>

namespace gb {

using BOOL = std::int32_t;      // 0 or 1
using DWORD = std::uint32_t;    // unsigned 32-bit value (millisecond counts)
using COLORREF = std::uint32_t; // 0x00BBGGRR: red in the low byte

// A rectangle in pixels. Half-open: right and bottom are one past the last
// pixel, so the width is right - left and the height bottom - top.
struct RECT {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  [[nodiscard]] constexpr std::int32_t Width() const noexcept { return right - left; }
  [[nodiscard]] constexpr std::int32_t Height() const noexcept { return bottom - top; }
  friend constexpr bool operator==(const RECT&, const RECT&) = default;
};

struct POINT {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend constexpr bool operator==(const POINT&, const POINT&) = default;
};

[[nodiscard]] constexpr COLORREF MakeRgb(std::uint32_t r, std::uint32_t g,
                                         std::uint32_t b) noexcept {
  return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}
[[nodiscard]] constexpr std::uint32_t RedOf(COLORREF cr) noexcept {
  return cr & 0xFFu;
}
[[nodiscard]] constexpr std::uint32_t GreenOf(COLORREF cr) noexcept {
  return (cr >> 8) & 0xFFu;
}
[[nodiscard]] constexpr std::uint32_t BlueOf(COLORREF cr) noexcept {
  return (cr >> 16) & 0xFFu;
}

// Surface pixels are stored 0xFFRRGGBB (QImage::Format_RGB32, 32-bit DIB).
[[nodiscard]] constexpr std::uint32_t PixelFromColor(COLORREF cr) noexcept {
  return 0xFF000000u | (RedOf(cr) << 16) | (GreenOf(cr) << 8) | BlueOf(cr);
}
[[nodiscard]] constexpr COLORREF ColorFromPixel(std::uint32_t px) noexcept {
  return MakeRgb((px >> 16) & 0xFFu, (px >> 8) & 0xFFu, px & 0xFFu);
}

} // namespace gb
