#include "export/png_file.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// libpng reports a fault by jumping back to the setjmp below; its message
// is kept for the user.
struct CPngError {
  char m_szMessage[256] = {};
};

void OnPngError(png_structp pPng, png_const_charp szMessage) {
  auto* pError = static_cast<CPngError*>(png_get_error_ptr(pPng));
  std::snprintf(pError->m_szMessage, sizeof pError->m_szMessage, "%s", szMessage);
  png_longjmp(pPng, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Encodes the surface into the open file, a row at a time through pRow (3
// bytes a pixel). Plain data only in this frame, as the jump back from
// libpng skips destructors.
bool EncodePng(std::FILE* pFile, const gb::CBitmap& bmp, png_bytep pRow, CPngError& error) {
  const int nWidth = bmp.Width();
  const int nHeight = bmp.Height();
  png_structp pPng =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
  if (pPng == nullptr) {
    std::snprintf(error.m_szMessage, sizeof error.m_szMessage, "out of memory");
    return false;
  }
  png_infop pInfo = png_create_info_struct(pPng);
  if (pInfo == nullptr) {
    png_destroy_write_struct(&pPng, nullptr);
    std::snprintf(error.m_szMessage, sizeof error.m_szMessage, "out of memory");
    return false;
  }
  if (setjmp(png_jmpbuf(pPng))) {
    png_destroy_write_struct(&pPng, &pInfo);
    return false;
  }
  png_init_io(pPng, pFile);
  png_set_IHDR(pPng, pInfo, static_cast<png_uint_32>(nWidth), static_cast<png_uint_32>(nHeight), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(pPng, pInfo);
  for (int y = 0; y < nHeight; ++y) {
    // Surface pixels 0xFFRRGGBB to R, G, B bytes.
    const std::uint32_t* pPixels = bmp.Row(y);
    png_bytep pOut = pRow;
    for (int x = 0; x < nWidth; ++x) {
      *pOut++ = static_cast<png_byte>(pPixels[x] >> 16);
      *pOut++ = static_cast<png_byte>(pPixels[x] >> 8);
      *pOut++ = static_cast<png_byte>(pPixels[x]);
    }
    png_write_row(pPng, pRow);
  }
  png_write_end(pPng, pInfo);
  png_destroy_write_struct(&pPng, &pInfo);
  return true;
}

std::string Describe(const char* szWhat, const std::string& strPath) {
  return std::string(szWhat) + " " + strPath + ": " + std::strerror(errno);
}

} // namespace

std::string WritePngFile(const gb::CBitmap& bmp, const std::string& strPath) {
  if (!bmp.IsValid()) {
    return "no picture to write";
  }
  std::vector<png_byte> row(static_cast<std::size_t>(bmp.Width()) * 3);

  std::string strTemp = strPath + ".XXXXXX";
  const int fd = mkstemp(strTemp.data());
  if (fd < 0) {
    return Describe("cannot write", strPath);
  }
  // mkstemp makes the file private; the picture gets the usual permissions.
  const mode_t nMask = umask(0);
  umask(nMask);
  static_cast<void>(fchmod(fd, 0666 & ~nMask));
  std::FILE* pFile = fdopen(fd, "wb");
  if (pFile == nullptr) {
    const std::string strError = Describe("cannot write", strPath);
    close(fd);
    unlink(strTemp.c_str());
    return strError;
  }
  CPngError error;
  bool bOk = EncodePng(pFile, bmp, row.data(), error);
  std::string strError;
  if (!bOk) {
    strError = "cannot write " + strPath + ": " + error.m_szMessage;
  } else if (std::fflush(pFile) != 0 || fsync(fileno(pFile)) != 0) {
    strError = Describe("cannot write", strPath);
    bOk = false;
  }
  if (std::fclose(pFile) != 0 && bOk) {
    strError = Describe("cannot write", strPath);
    bOk = false;
  }
  if (bOk && std::rename(strTemp.c_str(), strPath.c_str()) != 0) {
    strError = Describe("cannot write", strPath);
    bOk = false;
  }
  if (!bOk) {
    unlink(strTemp.c_str());
  }
  return strError;
}
