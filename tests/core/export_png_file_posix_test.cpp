// The export's picture file: the PNG it encodes decodes to the surface's
// pixels; only a regular file or a new name is written, anything else is
// refused untouched; and an interrupted export leaves no temporary file.

#include "export/png_file.h"

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include "core/settings/settings_platform.h"
#include "export/out_file.h"
#include "settings_temp_dir.h"

namespace gb {
namespace {

namespace fs = std::filesystem;

[[nodiscard]] std::uint32_t U32(const std::string& s, std::size_t n) {
  return (std::uint32_t(std::uint8_t(s[n])) << 24) | (std::uint32_t(std::uint8_t(s[n + 1])) << 16) |
         (std::uint32_t(std::uint8_t(s[n + 2])) << 8) | std::uint32_t(std::uint8_t(s[n + 3]));
}

// A small PNG reader for 8-bit RGB: checks every chunk's CRC, inflates the
// image data and undoes the five filters. Pixels as 0xFFRRGGBB.
bool DecodeRgbPng(const std::string& png, int& nWidth, int& nHeight,
                  std::vector<std::uint32_t>& pixels) {
  if (png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
    return false;
  }
  std::string idat;
  bool bEnd = false;
  for (std::size_t n = 8; n + 12 <= png.size() && !bEnd;) {
    const std::uint32_t nLength = U32(png, n);
    const std::string type = png.substr(n + 4, 4);
    if (n + 12 + nLength > png.size()) {
      return false;
    }
    const uLong nCrc = crc32(0L, reinterpret_cast<const Bytef*>(png.data() + n + 4), nLength + 4);
    if (nCrc != U32(png, n + 8 + nLength)) {
      return false;
    }
    const std::string data = png.substr(n + 8, nLength);
    if (type == "IHDR") {
      nWidth = static_cast<int>(U32(data, 0));
      nHeight = static_cast<int>(U32(data, 4));
      if (data.substr(8) != std::string("\x08\x02\x00\x00\x00", 5)) {
        return false;
      }
    } else if (type == "IDAT") {
      idat += data;
    } else if (type == "IEND") {
      bEnd = true;
    }
    n += 12 + nLength;
  }
  const std::size_t nStride = std::size_t(nWidth) * 3;
  std::vector<unsigned char> raw((nStride + 1) * std::size_t(nHeight));
  uLongf nRaw = static_cast<uLongf>(raw.size());
  if (!bEnd ||
      uncompress(raw.data(), &nRaw, reinterpret_cast<const Bytef*>(idat.data()),
                 static_cast<uLong>(idat.size())) != Z_OK ||
      nRaw != raw.size()) {
    return false;
  }
  std::vector<unsigned char> prior(nStride, 0);
  std::vector<unsigned char> row(nStride);
  pixels.clear();
  for (int y = 0; y < nHeight; ++y) {
    const unsigned char* pIn = &raw[std::size_t(y) * (nStride + 1)];
    for (std::size_t i = 0; i < nStride; ++i) {
      const int a = i >= 3 ? row[i - 3] : 0;
      const int b = prior[i];
      const int c = i >= 3 ? prior[i - 3] : 0;
      int nPredict = 0;
      switch (pIn[0]) {
      case 0:
        nPredict = 0;
        break;
      case 1:
        nPredict = a;
        break;
      case 2:
        nPredict = b;
        break;
      case 3:
        nPredict = (a + b) / 2;
        break;
      case 4: {
        const int p = a + b - c;
        const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        nPredict = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
        break;
      }
      default:
        return false;
      }
      row[i] = static_cast<unsigned char>(pIn[1 + i] + nPredict);
    }
    for (int x = 0; x < nWidth; ++x) {
      pixels.push_back(0xFF000000u | (std::uint32_t(row[x * 3]) << 16) |
                       (std::uint32_t(row[x * 3 + 1]) << 8) | row[x * 3 + 2]);
    }
    prior = row;
  }
  return true;
}

// Pictures that take every filter: flat, ramps across and down, noise,
// a strip of the longest side.
TEST(ExportPngFile, EncodesTheSurfaceExactly) {
  struct CCase {
    int nWidth;
    int nHeight;
    std::uint32_t (*pfnPixel)(int x, int y);
  };
  const CCase kCases[] = {
      {1, 1, [](int, int) { return 0xFF102030u; }},
      {7, 5,
       [](int x, int y) {
         return 0xFF000000u | std::uint32_t(x * 30) << 16 | std::uint32_t(y * 50);
       }},
      {64, 64,
       [](int x, int y) {
         std::uint32_t h = std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 40503u;
         h ^= h >> 13;
         return 0xFF000000u | (h * 0x9E3779B1u >> 8);
       }},
      {300, 3, [](int x, int y) { return 0xFF000000u | std::uint32_t((x + y) & 255) * 0x010101u; }},
      {32767, 1, [](int x, int) { return x % 3 == 0 ? 0xFFFFFFFFu : 0xFF000000u; }},
  };
  for (const CCase& c : kCases) {
    CBitmap bmp;
    ASSERT_TRUE(bmp.Create(c.nWidth, c.nHeight));
    for (int y = 0; y < c.nHeight; ++y) {
      for (int x = 0; x < c.nWidth; ++x) {
        bmp.Row(y)[x] = c.pfnPixel(x, y);
      }
    }
    std::string png;
    ASSERT_EQ(EncodePng(bmp, png), "");
    int nWidth = 0;
    int nHeight = 0;
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(DecodeRgbPng(png, nWidth, nHeight, pixels)) << c.nWidth << "x" << c.nHeight;
    EXPECT_EQ(nWidth, c.nWidth);
    EXPECT_EQ(nHeight, c.nHeight);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), bmp.Bits()))
        << c.nWidth << "x" << c.nHeight;
  }
}

[[nodiscard]] std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A folder, a FIFO, a device (and a link to one) is refused, named in the
// message and left as it was; nothing else appears beside it.
TEST(ExportPngFile, WritesOnlyARegularFileOrANewName) {
  test::CTempDir dir;
  CBitmap bmp;
  ASSERT_TRUE(bmp.Create(4, 2));
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  fs::create_directory(dir / "folder");
  // A device of our own where that is allowed (never one of the system's:
  // a fault here would replace it); else the system's /dev/null, which an
  // ordinary user cannot replace.
  std::string strDevice = (dir / "null").string();
  if (::mknod(strDevice.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    strDevice = "/dev/null";
  }
  fs::create_symlink(dir / "fifo", dir / "link-to-fifo");
  struct CCase {
    std::string strPath;
    const char* szKind;
    mode_t nType;
  };
  const CCase kCases[] = {
      {(dir / "fifo").string(), "a FIFO", S_IFIFO},
      {(dir / "folder").string(), "a folder", S_IFDIR},
      {strDevice, "a device", S_IFCHR},
      {(dir / "link-to-fifo").string(), "a FIFO", S_IFIFO},
  };
  const std::vector<std::string> before = Names(dir.Path());
  for (const CCase& c : kCases) {
    for (const bool bUnnamed : {true, false}) {
      EXPECT_EQ(WritePngFile(bmp, c.strPath, bUnnamed),
                "cannot write " + c.strPath + ": it is " + c.szKind + ", not a regular file");
      struct stat st {};
      ASSERT_EQ(::stat(c.strPath.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & S_IFMT, c.nType) << c.strPath;
    }
  }
  EXPECT_EQ(Names(dir.Path()), before);
  EXPECT_TRUE(fs::is_empty(dir / "folder"));

  // A new name and a regular file are written, by either road.
  for (const bool bUnnamed : {true, false}) {
    const fs::path target = dir / (bUnnamed ? "new.png" : "named.png");
    EXPECT_EQ(WritePngFile(bmp, target.string(), bUnnamed), "");
    test::WriteBytes(dir / "old.png", "old");
    EXPECT_EQ(WritePngFile(bmp, (dir / "old.png").string(), bUnnamed), "");
    std::string png;
    ASSERT_EQ(EncodePng(bmp, png), "");
    EXPECT_EQ(test::ReadBytes(target), png);
    EXPECT_EQ(test::ReadBytes(dir / "old.png"), png);
  }
  std::vector<std::string> after = before;
  for (const char* szName : {"named.png", "new.png", "old.png"}) {
    after.push_back(szName);
  }
  std::sort(after.begin(), after.end());
  EXPECT_EQ(Names(dir.Path()), after);
  // A missing folder is named in the message.
  const std::string strMissing = (dir / "missing" / "a.png").string();
  EXPECT_EQ(WritePngFile(bmp, strMissing).rfind("cannot write " + strMissing, 0), 0u);
}

// Every name the replace gives its temporary file is reported while the
// file holds it, and the end of the name too.
fs::path g_reportedTemp;
bool g_bReportedExisted = false;
int g_nReports = 0;
void RecordTemp(const fs::path* pTemp) noexcept {
  ++g_nReports;
  if (pTemp != nullptr) {
    g_reportedTemp = *pTemp;
    g_bReportedExisted = fs::is_regular_file(*pTemp);
  } else {
    g_reportedTemp.clear();
  }
}

TEST(ExportPngFile, TheReplaceReportsItsTemporaryName) {
  test::CTempDir dir;
  for (const bool bUnnamed : {true, false}) {
    g_nReports = 0;
    g_bReportedExisted = false;
    EXPECT_EQ(settings_platform::ReplaceFile(dir / "a.png", "bytes", false, bUnnamed, RecordTemp),
              settings_platform::EReplace::kReplaced);
    EXPECT_EQ(g_nReports, 2);
    EXPECT_TRUE(g_bReportedExisted);
    EXPECT_TRUE(g_reportedTemp.empty());
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"a.png"});
  }
}

// SIGINT, SIGTERM or SIGHUP while a named temporary file is being written
// removes it, and the process still ends by the signal.
TEST(ExportPngFile, AnInterruptRemovesTheNamedTemporaryFile) {
  for (const int nSignal : {SIGINT, SIGTERM, SIGHUP}) {
    test::CTempDir dir;
    const fs::path temp = dir / "big.png.tmp.0123456789abcdef";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      InstallInterruptCleanup();
      const int nFd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      NoteTempName(&temp);
      if (nFd < 0 || ::write(nFd, "partial", 7) != 7) {
        ::_exit(3);
      }
      ::raise(nSignal);
      ::_exit(4); // not reached: the signal ends the process
    }
    int nStatus = 0;
    ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == nSignal) << nSignal << " " << nStatus;
    EXPECT_TRUE(fs::is_empty(dir.Path())) << nSignal;
  }
  // Once the name is gone (renamed into place), the handler removes nothing.
  test::CTempDir dir;
  const fs::path done = dir / "done.png";
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    InstallInterruptCleanup();
    NoteTempName(&done);
    NoteTempName(nullptr);
    test::WriteBytes(done, "picture");
    ::raise(SIGTERM);
    ::_exit(4);
  }
  int nStatus = 0;
  ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGTERM);
  EXPECT_EQ(test::ReadBytes(done), "picture");
}

} // namespace
} // namespace gb
