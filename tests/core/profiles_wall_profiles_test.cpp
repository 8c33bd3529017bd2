/*
 * Checks how named wall profiles are kept as .ini files in a folder beside the settings file. A
 * typed name is normalized, then percent-escaped into a file stem, and the stem must decode back
 * to the same name. A settings record written as profile text is applied to another record, where
 * wall sections are replaced and the machine's own keys stay. The store tests do this with real
 * files in a temporary folder; the longest one is a chain in which each save, rename, export,
 * delete or import relies on what the steps before it left.
 */
#include "core/profiles/wall_profiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "core/settings/ini_document.h"
#include "core/settings/led_settings.h"
#include "core/settings/utf8_path.h"
#include "core/testwnd/test_windows.h"
#include "settings_temp_dir.h"

namespace gb {
namespace {

namespace fs = std::filesystem;

// An empty szStem marks a name that normalization must turn into the empty string; any other value
// is the exact stem expected.
struct CNameCase {
  const char* szName; // as typed
  const char* szStem; // the file name without ".ini"; "" for a name refused
};

// Every name is kept under a file name both systems take, and reads back.
const CNameCase kNameCases[] = {
    {"Rental 500", "Rental 500"},
    {"  padded  ", "padded"},
    {"大厅主屏 P3.9", "大厅主屏 P3%2E9"},
    {"..", "%2E%2E"},
    {"../../etc/passwd", "%2E%2E%2F%2E%2E%2Fetc%2Fpasswd"},
    {"a\\b/c", "a%5Cb%2Fc"},
    {"C:wall", "C%3Awall"},
    {"what? <*> | \"q\"", "what%3F %3C%2A%3E %7C %22q%22"},
    {"100%", "100%25"},
    {"CON", "%43ON"},
    {"con", "%63on"},
    {"Com7", "%43om7"},
    {"LPT1", "%4CPT1"},
    {"nul.txt", "nul%2Etxt"}, // the dot is escaped, so the stem is no device name
    {"COM10", "COM10"},
    {"CONSOLE", "CONSOLE"},
    {"trailing.", "trailing%2E"},
    {"", ""},
    {"   ", ""},
    {"tab\there", ""},
    {"line\nend", ""},
    {"\xC3\x28", ""},     // not UTF-8
    {"\xC0\xAF", ""},     // an overlong '/'
    {"\xC2\x85", ""},     // a C1 control character
    {"\xED\xA0\x80", ""}, // a surrogate
};

// Takes each name through the whole path: normalize, encode to a stem, decode again.
TEST(WallProfileNames, FileNamesAreSafeAndReversible) {
  for (const CNameCase& c : kNameCases) {
    SCOPED_TRACE(c.szName);
    const std::string strName = NormalizeProfileName(c.szName);
    // A refused name has no stem, so the checks below do not apply, and back() on an empty string
    // would be undefined.
    if (*c.szStem == '\0') {
      EXPECT_EQ(strName, "");
      continue;
    }
    const std::string strStem = ProfileFileStem(strName);
    EXPECT_EQ(strStem, c.szStem);
    // The percent sign is not in this set because it starts the escapes. A typed one is written as
    // %25, so "100%" becomes "100%25" and decodes without doubt.
    for (const char ch : strStem)
      EXPECT_EQ(std::string_view("/\\:*?\"<>|.").find(ch), std::string_view::npos);
    EXPECT_NE(strStem.back(), ' ');
    // The decoded stem is compared with the normalized name, not the typed one: "  padded  " comes
    // back as "padded".
    EXPECT_EQ(ProfileNameOfStem(strStem), strName);
  }
}

// The limit counts bytes, not characters. Decoding accepts just the one spelling the encoder would
// give: "a%2e" fails for its lower-case hex digits and "%41" because a plain A needs no escape. So
// two different stems cannot stand for one name.
TEST(WallProfileNames, LengthLimitAndForeignStems) {
  EXPECT_EQ(NormalizeProfileName(std::string(kMaxProfileNameBytes, 'a')).size(),
            kMaxProfileNameBytes);
  // One byte too many refuses the whole name; it is not cut to fit.
  EXPECT_EQ(NormalizeProfileName(std::string(kMaxProfileNameBytes + 1, 'a')), "");
  // The longest name, escaped in every byte, fits one file name (255 bytes).
  EXPECT_LE(ProfileFileStem(std::string(kMaxProfileNameBytes, '.')).size() + 4, 255u);
  // Stems the encoder never makes stand for no profile.
  for (const char* szStem : {"a%2e", "a%2", "a%", "%41", "CON", "x%0A", " lead", "a.b", ""})
    EXPECT_EQ(ProfileNameOfStem(szStem), std::nullopt) << szStem;
  // Letter case does not tell names apart. The store relies on this when it looks up a profile or
  // checks whether a name is taken.
  EXPECT_TRUE(SameProfileName("Hall A", "hall a"));
  EXPECT_FALSE(SameProfileName("大厅", "大厅 2"));
}

// Section names match in either case. Of the numbered windows, 2 to 8 belong to the wall, with
// Window1 and Window9 just outside.
TEST(WallProfileSections, WallSectionsOnly) {
  for (const char* sz :
       {"Module", "grid", "Color", "Map", "Patterns", "Wall", "App", "Window2", "WINDOW8"})
    EXPECT_TRUE(IsWallSection(sz)) << sz;
  for (const char* sz : {"Gray", "Remote", "UI", "Profile", "Window1", "Window9", ""})
    EXPECT_FALSE(IsWallSection(sz)) << sz;
}

// A record with every wall key off its default, and the machine's own keys
// (gray, remote, language) set too.
CLedSettings WallA() {
  CLedSettings s("");
  s.m_nModuleWidth = 52;
  s.m_nModuleHeight = 52;
  s.m_nBoxWidth = 192;
  s.m_nBoxHeight = 192;
  s.m_crModuleBg = MakeRgb(10, 20, 30);
  s.m_nLineSpace = 24;
  s.m_nColorWidth = 40;
  s.m_nLeft = 100;
  s.m_nTop = 50;
  // Right and bottom are edges, not sizes: 484 - 100 = 384 and 434 - 50 = 384, so the main window
  // shows two 192-pixel boxes each way.
  s.m_nRight = 484;
  s.m_nBottom = 434;
  s.m_map.m_nOrder = 5;
  s.m_map.m_nPortBoxes = 9;
  // One extra window besides the main one, so WindowCount gives 2 for this record.
  s.m_windows.m_nExtra = 1;
  s.m_windows.m_rects[0] = {600, 0, 792, 192};
  s.m_nGrayLevel = 77;
  s.m_remote.m_nPort = 9123;
  return s;
}

// Goes through the text form without touching a file: a record becomes profile text, is parsed,
// and is applied to a record with other values. The key tables of both are then compared.
TEST(WallProfileLoad, LoadingReplacesExactlyTheWallKeys) {
  const CLedSettings wall = WallA();
  const CIniDocument profile(ProfileText(wall, "A"));
  CLedSettings target("/x/y.ini");
  target.m_nGrayLevel = 12;
  target.m_remote.m_nPort = 8081;
  // The target starts with more extra windows than the profile holds, 3 against 1, so loading must
  // also lower the count.
  target.m_windows.m_nExtra = 3;
  ApplyProfile(profile, target);

  for (const CIniKeyValue& after : IniKeyValues(target)) {
    SCOPED_TRACE(std::string(after.szSection) + "." + after.szKey);
    if (IsWallSection(after.szSection)) {
      bool bFound = false;
      // The key is looked up by section and name together, as one name may occur in several
      // sections. string_view makes the comparison look at the text; bare char pointers would
      // compare addresses.
      for (const CIniKeyValue& saved : IniKeyValues(wall))
        if (std::string_view(saved.szSection) == after.szSection &&
            std::string_view(saved.szKey) == after.szKey) {
          EXPECT_EQ(after.nValue, saved.nValue);
          bFound = true;
        }
      // Without this, a wall key absent from the saved record's list would pass unchecked.
      EXPECT_TRUE(bFound);
    }
  }
  EXPECT_EQ(WindowCount(target), 2);
  // These values and the path differ from the ones in the profile's source record, so they show
  // that the machine's keys were not replaced.
  EXPECT_EQ(target.m_nGrayLevel, 12);
  EXPECT_EQ(target.m_remote.m_nPort, 8081);
  EXPECT_STREQ(target.m_szIniPath, "/x/y.ini");
}

struct CLoadCase {
  const char* szWhat;
  const char* szProfile;
  int CLedSettings::*pnField;
  int nExpected;
};

// A profile's value goes through the same range test as the settings
// file's: out of range takes the key's fallback, a missing key its default.
const CLoadCase kLoadCases[] = {
    {"in range", "[Module]\nModuleWidth=64\n", &CLedSettings::m_nModuleWidth, 64},
    {"too large", "[Module]\nModuleWidth=99999\n", &CLedSettings::m_nModuleWidth, 32},
    {"negative", "[Module]\nBoxWidth=-5\n", &CLedSettings::m_nBoxWidth, 64},
    {"text", "[Module]\nBoxWidth=wide\n", &CLedSettings::m_nBoxWidth, 64},
    {"missing key: default", "[Grid]\nLineSpace=8\n", &CLedSettings::m_nBoxWidth, 64},
    {"hex as in the file", "[Grid]\nLineSpace=0x20\n", &CLedSettings::m_nLineSpace, 32},
    {"below the low end", "[Grid]\nLineSpace=2\n", &CLedSettings::m_nLineSpace, 16},
    {"window right edge too small", "[App]\nRight=1\n", &CLedSettings::m_nRight, 480},
    {"gray stays the machine's", "[Module]\nModuleWidth=64\n[Gray]\nLevel=200\n",
     &CLedSettings::m_nGrayLevel, 77},
};

// Each case starts from the filled record, so a field left alone is told from one that was reset:
// BoxWidth begins at 192 and must end at 64, even when the profile does not mention it. Loading
// therefore replaces the wall; it does not merge into it.
TEST(WallProfileLoad, BadValuesTakeTheFallbacks) {
  for (const CLoadCase& c : kLoadCases) {
    SCOPED_TRACE(c.szWhat);
    CLedSettings target = WallA();
    ApplyProfile(CIniDocument(c.szProfile), target);
    EXPECT_EQ(target.*c.pnField, c.nExpected);
  }
  CLedSettings target = WallA();
  // A lone [Window3] yields one extra window, and it lands in the first slot. Its missing Right
  // takes 480 instead of keeping the 792 that the slot held before.
  ApplyProfile(CIniDocument("[Map]\nOrder=99\n[Window3]\nLeft=5\n"), target);
  EXPECT_EQ(target.m_map.m_nOrder, 0);
  EXPECT_EQ(WindowCount(target), 2);
  EXPECT_EQ(target.m_windows.m_rects[0].m_nLeft, 5);
  EXPECT_EQ(target.m_windows.m_rects[0].m_nRight, 480);
}

// GoogleTest builds a new fixture for each test, so each gets its own temporary directory. The
// profile folder inside it does not exist at first: saving or importing makes it, or the test
// does.
class WallProfileStore : public ::testing::Test {
protected:
  test::CTempDir m_dir;
  std::string Folder() const { return Utf8FromPath(m_dir.Path() / kProfileFolderName); }
  void Write(const fs::path& path, const std::string& text) {
    // Binary mode keeps the bytes as given on every system. The unnamed stream closes at the end
    // of the statement, so the file is complete before the next step reads it. The parent folder
    // must already exist.
    std::ofstream(path, std::ios::binary) << text;
  }
};

TEST_F(WallProfileStore, FolderBesideTheSettingsFile) {
  // Compared as paths: on Windows the folder is joined with its own separator.
  EXPECT_EQ(PathFromUtf8(ProfileFolderOf("/home/u/.config/glowbench/glowbench.ini")),
            PathFromUtf8("/home/u/.config/glowbench/glowbench-profiles"));
  EXPECT_EQ(ProfileFolderOf(""), "");
}

TEST_F(WallProfileStore, SaveListLoadRenameDeleteExportImport) {
  EXPECT_TRUE(ListProfiles(Folder()).empty()); // no folder yet
  const CLedSettings wall = WallA();
  ASSERT_EQ(SaveProfile(Folder(), "大厅 P3.9", wall), EProfileResult::kDone);
  // The dots and the slash are escaped, so the name cannot climb out of the folder. CON stays as
  // it is here because it is only part of the stem.
  ASSERT_EQ(SaveProfile(Folder(), "../CON", CLedSettings("")), EProfileResult::kDone);
  EXPECT_EQ(SaveProfile(Folder(), " \t", wall), EProfileResult::kBadName);

  auto list = ListProfiles(Folder());
  ASSERT_EQ(list.size(), 2u);
  // The list is ordered by name, not by time of saving: this profile was saved second.
  EXPECT_EQ(list[0].strName, "../CON");
  EXPECT_EQ(list[1].strName, "大厅 P3.9");
  // Nothing was written outside the folder.
  EXPECT_TRUE(fs::exists(PathFromUtf8(Folder()) / "%2E%2E%2FCON.ini"));
  // The temporary directory holds a single entry, the profile folder itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.Path()), fs::directory_iterator()), 1);

  CLedSettings target("");
  ASSERT_EQ(LoadProfile(Folder(), "大厅 p3.9", target), EProfileResult::kDone);
  EXPECT_EQ(target.m_nBoxWidth, 192);
  EXPECT_EQ(WindowCount(target), 2);

  // "../con" differs from the stored "../CON" in case alone, so it counts as taken. The source
  // must keep its name, since the next rename still asks for it.
  EXPECT_EQ(RenameProfile(Folder(), "大厅 P3.9", "../con"), EProfileResult::kExists);
  ASSERT_EQ(RenameProfile(Folder(), "大厅 P3.9", "Hall"), EProfileResult::kDone);
  // A rename that changes only the case meets its own old name and must not be refused for it.
  ASSERT_EQ(RenameProfile(Folder(), "hall", "HALL"), EProfileResult::kDone);
  list = ListProfiles(Folder());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].strName, "HALL");

  // The "out" folder does not exist yet, so the export has to create it. The copy lies outside the
  // profile folder and survives the deletion that follows.
  const std::string strExport = Utf8FromPath(m_dir.Path() / "out" / "hall.ini");
  ASSERT_EQ(ExportProfile(Folder(), "Hall", strExport), EProfileResult::kDone);
  ASSERT_EQ(DeleteProfile(Folder(), "hall"), EProfileResult::kDone);
  EXPECT_EQ(DeleteProfile(Folder(), "hall"), EProfileResult::kMissing);
  std::string strName;
  ASSERT_EQ(ImportProfile(Folder(), strExport, strName), EProfileResult::kDone);
  // The name comes from inside the exported file, which is why it is "HALL" although the file is
  // called hall.ini.
  EXPECT_EQ(strName, "HALL");
  ASSERT_EQ(ImportProfile(Folder(), strExport, strName), EProfileResult::kDone);
  // A second import finds the name taken and adds a number; the profile already there is not
  // overwritten.
  EXPECT_EQ(strName, "HALL (2)");
  CLedSettings again("");
  ASSERT_EQ(LoadProfile(Folder(), "HALL (2)", again), EProfileResult::kDone);
  EXPECT_EQ(again.m_nBoxWidth, 192);
  EXPECT_EQ(again.m_map.m_nOrder, 5);
}

TEST_F(WallProfileStore, UnreadableProfilesChangeNothing) {
  fs::create_directories(PathFromUtf8(Folder()));
  const fs::path folder = PathFromUtf8(Folder());
  Write(folder / "empty.ini", "");
  Write(folder / "other.ini", "[Fonts]\nSize=3\n");
  // The explicit length is needed because a plain C string would end at the first zero byte. 21
  // bytes of text, the two control bytes and the literal's own terminator make 24.
  Write(folder / "binary.ini", std::string("[Module]\nBoxWidth=96\n\0\x01", 24));
  // The sections at the front are valid and the rest is filler, so the size alone, 21 bytes over
  // the limit, is the reason to refuse it.
  Write(folder / "huge.ini", "[Module]\nBoxWidth=96\n" + std::string(kMaxProfileBytes, ';'));
  fs::create_directory(folder / "folder.ini");
  // Windows lets only an administrator (or developer mode) make a link:
  // there the link case is left out.
  std::error_code ec;
  // The error_code form reports a failure in ec instead of throwing.
  fs::create_symlink(folder / "empty.ini", folder / "link.ini", ec);
  const bool bLink = !ec;
  // The results differ by cause: text without a wall section is kNotProfile, bad bytes or too many
  // of them are kUnreadable, and an entry that is no regular file counts as kMissing.
  const struct {
    const char* szName;
    EProfileResult result;
  } kCases[] = {
      {"empty", EProfileResult::kNotProfile},  {"other", EProfileResult::kNotProfile},
      {"binary", EProfileResult::kUnreadable}, {"huge", EProfileResult::kUnreadable},
      {"folder", EProfileResult::kMissing},    {"link", EProfileResult::kMissing},
      {"none", EProfileResult::kMissing},
  };
  for (const auto& c : kCases) {
    if (!bLink && std::string_view(c.szName) == "link")
      continue;
    SCOPED_TRACE(c.szName);
    CLedSettings target = WallA();
    // The whole record is compared as text before and after, so a load that fails halfway and has
    // already changed a field is caught.
    const std::string strBefore = ProfileText(target, "x");
    EXPECT_EQ(LoadProfile(Folder(), c.szName, target), c.result);
    EXPECT_EQ(ProfileText(target, "x"), strBefore);
    std::string strName;
    const std::string strSource = Utf8FromPath(folder / (std::string(c.szName) + ".ini"));
    // A failed import must not leave a new profile behind either; the count of 4 below would show
    // it. Files that fail to load are still listed.
    EXPECT_NE(ImportProfile(Folder(), strSource, strName), EProfileResult::kDone);
  }
  // Only the readable files are listed; the folder and the link are not.
  EXPECT_EQ(ListProfiles(Folder()).size(), 4u);
}

TEST_F(WallProfileStore, ImportNamesFromTheFileOrItsName) {
  // With no name inside the file, the file name is used, and its extension is dropped even in
  // capitals.
  const fs::path source = m_dir.Path() / "Stage Left.INI";
  Write(source, "[Module]\nBoxWidth=96\n");
  std::string strName;
  ASSERT_EQ(ImportProfile(Folder(), Utf8FromPath(source), strName), EProfileResult::kDone);
  EXPECT_EQ(strName, "Stage Left");
  // The same file now carries its own name, which wins over "Stage Left". The outer quotes go
  // first, then the spaces around the rest, and the inner quotes stay: a "b".
  Write(source, "[Profile]\nName=\"  a \"b\" \"\n[Module]\nBoxWidth=96\n");
  ASSERT_EQ(ImportProfile(Folder(), Utf8FromPath(source), strName), EProfileResult::kDone);
  EXPECT_EQ(strName, "a \"b\"");
  // The quotes inside the second name must be escaped for the JSON to stay valid.
  EXPECT_EQ(ProfilesDocument(ListProfiles(Folder())),
            "{\"profiles\":[\"Stage Left\",\"a \\\"b\\\"\"]}");
}

} // namespace
} // namespace gb
