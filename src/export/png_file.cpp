/*
 * Turns a bitmap into a PNG in memory and puts it at a path. EncodePng unpacks each row to RGB
 * bytes, tries it under five filters against the row above, and feeds the cheapest version to a
 * single deflate stream, whose output is cut into IDAT chunks. WritePngFile checks the target
 * first and hands the bytes over only after encoding succeeded, so a failed encode never reaches
 * the target. Errors travel as message strings; empty means success.
 */
#include "export/png_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "export/out_file.h"

namespace {

constexpr std::size_t kChunkBytes = std::size_t{1} << 20; // largest IDAT chunk
constexpr int kBytesPerPixel = 3;

// Most significant byte first, as PNG stores its integers: 640 (0x280) becomes 00 00 02 80.
void PutU32(std::string& out, std::uint32_t n) {
  out += static_cast<char>(n >> 24);
  out += static_cast<char>(n >> 16);
  out += static_cast<char>(n >> 8);
  out += static_cast<char>(n);
}

// A chunk: length, type, data, and the CRC of type and data.
void PutChunk(std::string& out, const char (&szType)[5], const unsigned char* pData,
              std::size_t nBytes) {
  PutU32(out, static_cast<std::uint32_t>(nBytes));
  out.append(szType, 4);
  uLong nCrc = crc32(0L, reinterpret_cast<const Bytef*>(szType), 4);
  // An empty chunk must skip this: given a null buffer, crc32 returns its start value, and the CRC
  // of the type would be lost.
  if (nBytes > 0) {
    out.append(reinterpret_cast<const char*>(pData), nBytes);
    nCrc = crc32(nCrc, pData, static_cast<uInt>(nBytes));
  }
  PutU32(out, static_cast<std::uint32_t>(nCrc));
}

// Picks whichever of left (a), above (b) and upper left (c) lies nearest to a + b - c; ties go to
// a, then b, as decoders expect. For 10, 20, 15 the estimate is 15, so c is returned.
[[nodiscard]] int Paeth(int a, int b, int c) noexcept {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) {
    return a;
  }
  return pb <= pc ? b : c;
}

// Fills filtered[k] (filter byte first) with the row under PNG filter k
// and returns the filter whose bytes, read as signed, sum smallest.
int FilterRow(const std::vector<unsigned char>& row, const std::vector<unsigned char>& prior,
              std::array<std::vector<unsigned char>, 5>& filtered) {
  const std::size_t n = row.size();
  std::array<std::uint64_t, 5> sums{};
  for (int k = 0; k < 5; ++k) {
    filtered[k][0] = static_cast<unsigned char>(k);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const int x = row[i];
    // The left neighbour is the same channel one pixel back; before the first pixel it counts as
    // 0.
    const int a = i >= kBytesPerPixel ? row[i - kBytesPerPixel] : 0;
    const int b = prior[i];
    const int c = i >= kBytesPerPixel ? prior[i - kBytesPerPixel] : 0;
    const int values[5] = {x, x - a, x - b, x - ((a + b) >> 1), x - Paeth(a, b, c)};
    for (int k = 0; k < 5; ++k) {
      // Differences wrap modulo 256: 5 - 10 is stored as 251 and costs 256 - 251 = 5.
      const auto v = static_cast<unsigned char>(values[k]);
      filtered[k][i + 1] = v;
      sums[k] += v < 128 ? v : 256u - v;
    }
  }
  return static_cast<int>(std::min_element(sums.begin(), sums.end()) - sums.begin());
}

// Ends the stream on early returns and exceptions too; m_bOpen keeps deflateEnd away from a stream
// whose deflateInit failed.
struct CDeflater {
  z_stream m_z{};
  bool m_bOpen = false;
  ~CDeflater() {
    if (m_bOpen) {
      deflateEnd(&m_z);
    }
  }
};

} // namespace

std::string EncodePng(const gb::CBitmap& bmp, std::string& out) {
  out.clear();
  if (!bmp.IsValid()) {
    return "no picture to write";
  }
  const int nWidth = bmp.Width();
  const int nHeight = bmp.Height();
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.append(reinterpret_cast<const char*>(kSignature), sizeof kSignature);
  std::string header;
  PutU32(header, static_cast<std::uint32_t>(nWidth));
  PutU32(header, static_cast<std::uint32_t>(nHeight));
  // 8 bits a channel, RGB, deflate, adaptive filtering, no interlace.
  header += std::string("\x08\x02\x00\x00\x00", 5);
  PutChunk(out, "IHDR", reinterpret_cast<const unsigned char*>(header.data()), header.size());

  CDeflater deflater;
  if (deflateInit(&deflater.m_z, Z_DEFAULT_COMPRESSION) != Z_OK) {
    return "out of memory";
  }
  deflater.m_bOpen = true;
  const std::size_t nRowBytes = static_cast<std::size_t>(nWidth) * kBytesPerPixel;
  std::vector<unsigned char> row(nRowBytes);
  // The row above the first one counts as all zeros.
  std::vector<unsigned char> prior(nRowBytes, 0);
  std::array<std::vector<unsigned char>, 5> filtered;
  for (auto& f : filtered) {
    f.resize(nRowBytes + 1);
  }
  std::vector<unsigned char> chunk(kChunkBytes);
  z_stream& z = deflater.m_z;
  z.next_out = chunk.data();
  z.avail_out = static_cast<uInt>(chunk.size());
  const auto flushChunk = [&]() {
    PutChunk(out, "IDAT", chunk.data(), chunk.size() - z.avail_out);
    z.next_out = chunk.data();
    z.avail_out = static_cast<uInt>(chunk.size());
  };
  // The extra pass at y == nHeight has no row: it only finishes the stream.
  for (int y = 0; y <= nHeight; ++y) {
    const bool bEnd = y == nHeight;
    int nFilter = 0;
    if (!bEnd) {
      // Surface pixels 0xFFRRGGBB to R, G, B bytes.
      const std::uint32_t* pPixels = bmp.Row(y);
      unsigned char* pOut = row.data();
      for (int x = 0; x < nWidth; ++x) {
        *pOut++ = static_cast<unsigned char>(pPixels[x] >> 16);
        *pOut++ = static_cast<unsigned char>(pPixels[x] >> 8);
        *pOut++ = static_cast<unsigned char>(pPixels[x]);
      }
      nFilter = FilterRow(row, prior, filtered);
      z.next_in = filtered[static_cast<std::size_t>(nFilter)].data();
      z.avail_in = static_cast<uInt>(nRowBytes + 1);
    } else {
      z.next_in = nullptr;
      z.avail_in = 0;
    }
    for (;;) {
      const int nResult = deflate(&z, bEnd ? Z_FINISH : Z_NO_FLUSH);
      if (nResult == Z_STREAM_ERROR) {
        return "cannot compress the picture";
      }
      // A full buffer may mean deflate still holds output, so it is called again even with no
      // input left. Z_BUF_ERROR from that call is harmless and falls through to the exit test.
      if (z.avail_out == 0) {
        flushChunk();
        continue;
      }
      if (bEnd ? nResult == Z_STREAM_END : z.avail_in == 0) {
        break;
      }
    }
    row.swap(prior);
  }
  // When the stream ends exactly on a full buffer, the loop has already flushed it, and no empty
  // IDAT is added.
  if (z.avail_out != chunk.size()) {
    flushChunk();
  }
  PutChunk(out, "IEND", nullptr, 0);
  return "";
}

std::string WritePngFile(const gb::CBitmap& bmp, const std::string& strPath, bool bAllowUnnamed) {
  const std::filesystem::path target = OutPath(strPath);
  const std::string strKind = OutTargetKind(target);
  if (!strKind.empty()) {
    return "cannot write " + strPath + ": it is " + strKind + ", not a regular file";
  }
  std::string bytes;
  try {
    const std::string strError = EncodePng(bmp, bytes);
    if (!strError.empty()) {
      return "cannot write " + strPath + ": " + strError;
    }
  } catch (const std::bad_alloc&) {
    return "cannot write " + strPath + ": out of memory";
  }
  // Cleared so that a failure that sets no errno is not blamed on an older error.
  errno = 0;
  switch (PlacePictureFile(target, bytes, bAllowUnnamed)) {
  case gb::settings_platform::EReplace::kReplaced:
    return "";
  case gb::settings_platform::EReplace::kCreateFailed:
  case gb::settings_platform::EReplace::kFailed:
    break;
  }
  const int nError = errno;
  return "cannot write " + strPath + (nError != 0 ? std::string(": ") + std::strerror(nError) : "");
}
