#include "core/banner/banner_address.h"

#include <string>

#include <gtest/gtest.h>

namespace gb {
namespace {

TEST(BannerAddress, PaneAddresses) {
  struct CCase {
    BannerPane pane;
    const char* pszBuiltIn;
    const char* pszFallback;
    const char* pszRemote;
  };
  const CCase cases[] = {
      {BannerPane::kTop, "res:///opt/gb/bin/glowbench/23/142", "res://Glowbench.exe/23/142",
       "https://ads.glowbench.example/softAD.aspx?id=glowbench_top"},
      {BannerPane::kBottom, "res:///opt/gb/bin/glowbench/23/140", "res://Glowbench.exe/23/140",
       "https://ads.glowbench.example/softAD.aspx?id=glowbench_bottom"},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.pszBuiltIn);
    EXPECT_EQ(BuiltInAddress("/opt/gb/bin/glowbench", c.pane), c.pszBuiltIn);
    EXPECT_EQ(FallbackAddress(c.pane), c.pszFallback);
    EXPECT_EQ(RemoteAddress(BannerServerBase(nullptr), c.pane), c.pszRemote);
  }
  EXPECT_EQ(BuiltInAddress("C:\\Tools\\Glowbench.exe", BannerPane::kTop),
            "res://C:\\Tools\\Glowbench.exe/23/142");
}

TEST(BannerAddress, PaneRectangles) {
  struct CCase {
    BannerPane pane;
    RECT rcPlace;
    RECT rcPane;
  };
  // Places as two dialog fonts make them; the top pane is 400 x 40 in both.
  const CCase cases[] = {
      {BannerPane::kTop, {12, 2, 413, 42}, {12, 2, 412, 42}},
      {BannerPane::kTop, {11, 2, 355, 37}, {11, 2, 411, 42}},
      {BannerPane::kBottom, {12, 229, 320, 253}, {12, 229, 320, 253}},
      {BannerPane::kBottom, {11, 197, 275, 218}, {11, 197, 275, 218}},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.rcPlace.left);
    EXPECT_EQ(BannerPaneRect(c.pane, c.rcPlace), c.rcPane);
  }
}

TEST(BannerAddress, ServerBaseOverride) {
  struct CCase {
    const char* pszOverride;
    const char* pszBase;
  };
  const CCase cases[] = {
      {nullptr, "https://ads.glowbench.example"},
      {"", "https://ads.glowbench.example"},
      {"http://127.0.0.1:8123", "http://127.0.0.1:8123"},
      {"http://127.0.0.1:8123/", "http://127.0.0.1:8123"},
      {"HTTPS://ads2.glowbench.example//", "HTTPS://ads2.glowbench.example"},
      {"http://", "https://ads.glowbench.example"},
      {"file:///etc", "https://ads.glowbench.example"},
      {"javascript:alert(1)", "https://ads.glowbench.example"},
      {"127.0.0.1:8123", "https://ads.glowbench.example"},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.pszOverride ? c.pszOverride : "(null)");
    EXPECT_EQ(BannerServerBase(c.pszOverride), c.pszBase);
  }
  EXPECT_EQ(RemoteAddress(BannerServerBase("http://127.0.0.1:8123/"), BannerPane::kBottom),
            "http://127.0.0.1:8123/softAD.aspx?id=glowbench_bottom");
}

TEST(BannerAddress, OwnExecutable) {
  const char* kExe = "/opt/gb/bin/glowbench-1.0";
  struct CCase {
    const char* pszFile;
    bool bOwn;
  };
  const CCase cases[] = {
      {"/opt/gb/bin/glowbench-1.0", true},
      {"Glowbench.exe", true},
      {"glowbench.exe", true},
      {"GLOWBENCH.EXE", true},
      {"glowbench", true},
      {"GlowBench-1.0", true},
      {"glowbench-1.0", true},
      {"", false},
      {"/opt/gb/bin/glowbench-1.00", false},
      {"/OPT/gb/bin/glowbench-1.0", false},
      {"/etc/passwd", false},
      {"other.dll", false},
      {"other.exe", false},
      {"C:\\Glowbench.exe", false},
      {"../Glowbench.exe", false},
      {"/opt/gb/bin/../bin/glowbench-1.0", false},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.pszFile);
    EXPECT_EQ(IsOwnExecutable(c.pszFile, kExe), c.bOwn);
  }
}

TEST(BannerAddress, ResolveResAddress) {
  const char* kExe = "/opt/my tools/glowbench";
  struct CCase {
    const char* pszAddress;
    const char* pszFile; // nullptr: refused
  };
  const CCase cases[] = {
      {"res:///opt/my tools/glowbench/23/142", "page_142.html"},
      {"res:///opt/my%20tools/glowbench/23/140", "page_140.html"},
      {"res://Glowbench.exe/23/142", "page_142.html"},
      {"res://glowbench.exe/23/140", "page_140.html"},
      {"res://glowbench.exe/IMG/NIMBA", "nimba.gif"},
      {"res://glowbench.exe/img/vestra", "vestra.gif"},
      {"RES://GLOWBENCH.EXE/IMG/VESTRA", "vestra.gif"},
      {"res://glowbench/IMG/NIMBA?x=1#top", "nimba.gif"},
      {"res://glowbench.exe/%49MG/NIMBA", "nimba.gif"},
      // Another file, or a file of the disk, is never served.
      {"res://other.exe/23/142", nullptr},
      {"res:///etc/passwd/23/142", nullptr},
      {"res:///opt/my tools/glowbench2/23/142", nullptr},
      {"res://glowbench.exe/../../etc/passwd/23/142", nullptr},
      {"res://%2Fetc%2Fpasswd/23/142", nullptr},
      // Unknown resources and malformed addresses.
      {"res://glowbench.exe/23/141", nullptr},
      {"res://glowbench.exe/IMG/page_142.html", nullptr},
      {"res://glowbench.exe/HTML/142", nullptr},
      {"res://glowbench.exe/142", nullptr},
      {"res://glowbench.exe", nullptr},
      {"res:///23/142", nullptr},
      {"res://", nullptr},
      {"http://glowbench.exe/23/142", nullptr},
      {"file:///opt/my tools/glowbench/23/142", nullptr},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.pszAddress);
    const std::optional<CBannerResource> res = ResolveResAddress(c.pszAddress, kExe);
    if (c.pszFile == nullptr) {
      EXPECT_FALSE(res.has_value());
    } else {
      ASSERT_TRUE(res.has_value());
      EXPECT_EQ(res->file, c.pszFile);
    }
  }
}

TEST(BannerAddress, EveryPaneResolvesToItsPage) {
  const char* kExe = "/x/glowbench";
  for (const CBannerPaneInfo& info : kBannerPanes) {
    const std::string page = "page_" + std::to_string(info.nPageId) + ".html";
    for (const std::string& address :
         {BuiltInAddress(kExe, info.pane), FallbackAddress(info.pane)}) {
      SCOPED_TRACE(address);
      const std::optional<CBannerResource> res = ResolveResAddress(address, kExe);
      ASSERT_TRUE(res.has_value());
      EXPECT_EQ(res->file, page);
    }
  }
}

} // namespace
} // namespace gb
