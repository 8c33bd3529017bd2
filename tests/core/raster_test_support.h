#pragma once

// Helpers for the raster and pattern tests: surfaces as text rows, a reader
// for the reference pictures (binary PPM), and comparisons that print the
// pixels around the first difference.

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/raster/bitmap.h"
#include "core/types.h"

namespace gb {

// gtest prints rectangles and points as coordinates.
inline void PrintTo(const RECT& rc, std::ostream* pOut) {
  *pOut << "(" << rc.left << ", " << rc.top << ", " << rc.right << ", " << rc.bottom << ")";
}
inline void PrintTo(const POINT& pt, std::ostream* pOut) {
  *pOut << "(" << pt.x << ", " << pt.y << ")";
}

} // namespace gb

namespace gb::test {

// A legend maps colours to the characters that draw them in a text picture.
using CLegend = std::vector<std::pair<COLORREF, char>>;

// A picture held as surface pixels (0xFFRRGGBB), row-major.
struct CImage {
  int m_nWidth = 0;
  int m_nHeight = 0;
  std::vector<std::uint32_t> m_pixels;

  [[nodiscard]] std::uint32_t At(int x, int y) const {
    return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_nWidth) +
                    static_cast<std::size_t>(x)];
  }
};

[[nodiscard]] inline CImage ImageOf(const CBitmap& bmp) {
  CImage img{bmp.Width(), bmp.Height(), {}};
  for (int y = 0; y < bmp.Height(); ++y) {
    img.m_pixels.insert(img.m_pixels.end(), bmp.Row(y), bmp.Row(y) + bmp.Width());
  }
  return img;
}

// Reads a binary PPM (P6, maxval 255, no comments) from the test data folder.
[[nodiscard]] inline std::optional<CImage> ReadPpm(const std::string& strName) {
  std::ifstream in(std::string(GLOWBENCH_TEST_DATA) + "/" + strName, std::ios::binary);
  std::string strMagic;
  int nWidth = 0;
  int nHeight = 0;
  int nMax = 0;
  if (!(in >> strMagic >> nWidth >> nHeight >> nMax) || strMagic != "P6" || nMax != 255 ||
      nWidth <= 0 || nHeight <= 0) {
    return std::nullopt;
  }
  in.get(); // the one whitespace byte before the samples
  const auto nBytes = static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight) * 3;
  std::string bytes(nBytes, '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(nBytes))) {
    return std::nullopt;
  }
  CImage img{nWidth, nHeight, {}};
  img.m_pixels.reserve(nBytes / 3);
  for (std::size_t i = 0; i < nBytes; i += 3) {
    const auto r = static_cast<unsigned char>(bytes[i]);
    const auto g = static_cast<unsigned char>(bytes[i + 1]);
    const auto b = static_cast<unsigned char>(bytes[i + 2]);
    img.m_pixels.push_back(PixelFromColor(MakeRgb(r, g, b)));
  }
  return img;
}

// One character per pixel of the window [x0, x0 + w) x [y0, y0 + h), from the
// legend, '?' for a colour it does not list.
[[nodiscard]] inline std::string TextRows(const CImage& img, const CLegend& legend, int x0 = 0,
                                          int y0 = 0, int w = -1, int h = -1) {
  const int x1 = w < 0 ? img.m_nWidth : std::min(img.m_nWidth, x0 + w);
  const int y1 = h < 0 ? img.m_nHeight : std::min(img.m_nHeight, y0 + h);
  std::string out;
  for (int y = std::max(y0, 0); y < y1; ++y) {
    out += "  ";
    for (int x = std::max(x0, 0); x < x1; ++x) {
      const COLORREF cr = ColorFromPixel(img.At(x, y));
      char ch = '?';
      for (const auto& [crKey, chKey] : legend) {
        if (crKey == cr) {
          ch = chKey;
          break;
        }
      }
      out += ch;
    }
    out += '\n';
  }
  return out;
}

[[nodiscard]] inline std::string Joined(const std::vector<std::string>& rows) {
  std::string out;
  for (const auto& row : rows) {
    out += "  " + row + "\n";
  }
  return out;
}

// The surface drawn as text rows equals the expected rows.
[[nodiscard]] inline ::testing::AssertionResult RowsAre(const CBitmap& bmp, const CLegend& legend,
                                                        const std::vector<std::string>& expected) {
  const std::string strActual = TextRows(ImageOf(bmp), legend);
  const std::string strExpected = Joined(expected);
  if (strActual == strExpected) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "\nexpected:\n"
                                       << strExpected << "actual:\n"
                                       << strActual;
}

// The two pictures are equal pixel for pixel. On a difference it reports the
// count and prints both pictures around the first one, with a legend made of
// the colours found there.
[[nodiscard]] inline ::testing::AssertionResult SameImage(const CImage& actual,
                                                          const CImage& expected) {
  if (actual.m_nWidth != expected.m_nWidth || actual.m_nHeight != expected.m_nHeight) {
    return ::testing::AssertionFailure()
           << "size " << actual.m_nWidth << "x" << actual.m_nHeight << ", expected "
           << expected.m_nWidth << "x" << expected.m_nHeight;
  }
  std::size_t nDiffs = 0;
  int nFirstX = -1;
  int nFirstY = -1;
  for (int y = 0; y < actual.m_nHeight; ++y) {
    for (int x = 0; x < actual.m_nWidth; ++x) {
      if (actual.At(x, y) != expected.At(x, y)) {
        if (nDiffs++ == 0) {
          nFirstX = x;
          nFirstY = y;
        }
      }
    }
  }
  if (nDiffs == 0) {
    return ::testing::AssertionSuccess();
  }
  const int x0 = std::max(0, nFirstX - 16);
  const int y0 = std::max(0, nFirstY - 6);
  CLegend legend;
  std::ostringstream keys;
  for (const CImage* pImg : {&expected, &actual}) {
    for (int y = y0; y < std::min(pImg->m_nHeight, y0 + 12); ++y) {
      for (int x = x0; x < std::min(pImg->m_nWidth, x0 + 40); ++x) {
        const COLORREF cr = ColorFromPixel(pImg->At(x, y));
        const bool bKnown = std::any_of(legend.begin(), legend.end(),
                                        [cr](const auto& entry) { return entry.first == cr; });
        if (!bKnown && legend.size() < 52) {
          const auto n = static_cast<char>(legend.size());
          const char ch = n < 26 ? static_cast<char>('a' + n) : static_cast<char>('A' + n - 26);
          legend.emplace_back(cr, ch);
          keys << " " << ch << "=(" << RedOf(cr) << "," << GreenOf(cr) << "," << BlueOf(cr) << ")";
        }
      }
    }
  }
  return ::testing::AssertionFailure()
         << nDiffs << " pixels differ, the first at (" << nFirstX << ", " << nFirstY
         << "); window from (" << x0 << ", " << y0 << "), colours" << keys.str() << "\nexpected:\n"
         << TextRows(expected, legend, x0, y0, 40, 12) << "actual:\n"
         << TextRows(actual, legend, x0, y0, 40, 12);
}

} // namespace gb::test
