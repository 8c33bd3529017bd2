// The rules every number field of every page follows once it is committed
// (focus lost or Enter), the aging dialog's check, the Tab order by layout
// (also over the Windows shell's templates) and the walk keeping its cabinet
// when its unit changes.

#include "core/pages/page_fields.h"

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/pages/map_model.h"
#include "core/pages/patterns_model.h"

namespace gb {
namespace {

const CNumberField& Field(int nPage, int nId) {
  const CNumberField* p = FindNumberField(nPage, nId);
  EXPECT_NE(p, nullptr) << nPage << "/" << nId;
  static const CNumberField none;
  return p != nullptr ? *p : none;
}

// The edit id of entry i of the more-patterns tab's number table.
int MoreEdit(int CPatternSettings::*pnField) {
  int nId = 2220;
  for (const CPatternNumber& n : PatternNumbers()) {
    if (n.pnField == pnField) {
      return nId;
    }
    nId += 2;
  }
  return -1;
}

// What a field does with a value typed one key at a time and then left:
// each prefix passes the typing rule, the commit gives the value in use and
// what the field then shows.
CFieldCommit TypeAndLeave(const CNumberField& f, const std::string& typed, int nBefore) {
  int nInUse = nBefore;
  for (std::size_t n = 0; n <= typed.size(); ++n) {
    nInUse = FieldValueWhileTyping(f, std::string_view(typed).substr(0, n), nInUse);
  }
  return CommitField(f, typed, nInUse);
}

struct CCommitCase {
  int nPage;
  int nId;
  const char* szTyped;
  int nBefore;
  int nInUse; // after the commit, and what the field shows
};

TEST(NumberFields, AFieldShowsTheValueInUseOnceLeft) {
  const CCommitCase cases[] = {
      // The wiring map and the more-patterns tab: out of range goes to the
      // nearest end of the range, text without a number keeps the value.
      {150, 2119, "10001", 1000, 10000}, // walk interval
      {150, 2119, "50", 1000, 100},
      {150, 2119, "", 700, 700},
      {150, 2108, "99999", 60, 1000},   // frame rate
      {150, 2107, "0", 655360, 1},      // pixels per port
      {150, 2104, "100000", 16, 65535}, // cabinets per port
      {150, 2109, "99999999999", 8, 16},
      {150, 2104, "-7", 16, 1},
      {150, 2104, "  42", 16, 42},
      {160, MoreEdit(&CPatternSettings::m_nSolidLevel), "300", 255, 255},
      {160, MoreEdit(&CPatternSettings::m_nBarWidth), "2000", 64, 1024},
      {160, MoreEdit(&CPatternSettings::m_nWalkInterval), "5", 500, 20},
      {160, MoreEdit(&CPatternSettings::m_nCheckerSize), "x", 32, 32},
      // The four original pages keep their rules; the field shows their result.
      {132, 1028, "2000", 16, 16}, // line spacing: outside 4..1024 gives 16
      {132, 1028, "2", 16, 16},
      {132, 1028, "900", 16, 900},
      {133, 1028, "1", 30, 16}, // colour width: outside 2..512 gives 16
      {133, 1028, "600", 30, 16},
      {132, 1026, "30", 100, 30}, // step interval: any number
      {131, 1019, "300", 0, 300}, // gray level: any number
      {131, 1019, "abc", 40, 0},
      {131, 1017, "-20", 500, -20}, // change interval: any signed number
  };
  for (const CCommitCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.nPage) + "/" + std::to_string(c.nId) + " \"" + c.szTyped + "\"");
    const CFieldCommit commit = TypeAndLeave(Field(c.nPage, c.nId), c.szTyped, c.nBefore);
    EXPECT_EQ(commit.nValue, c.nInUse);
    EXPECT_EQ(commit.strText, std::to_string(c.nInUse));
  }
}

TEST(NumberFields, TypingKeepsEachPageOwnRule) {
  // While typing, the original pages read exactly as before: line spacing
  // takes its fallback for a number outside, the gray level any number; the
  // new tabs keep the value in use for a number outside.
  EXPECT_EQ(FieldValueWhileTyping(Field(132, 1028), "3", 100), 16);
  EXPECT_EQ(FieldValueWhileTyping(Field(133, 1028), "513", 100), 16);
  EXPECT_EQ(FieldValueWhileTyping(Field(131, 1019), "4294967295", 5), 0);
  EXPECT_EQ(FieldValueWhileTyping(Field(131, 1019), "-1", 5), -1);
  EXPECT_EQ(FieldValueWhileTyping(Field(150, 2119), "50", 700), 700);
  EXPECT_EQ(FieldValueWhileTyping(Field(150, 2119), "5000", 700), 5000);
  // The module page's edits are read-only: they are not in the table.
  EXPECT_EQ(FindNumberField(129, 1001), nullptr);
  // Every edit of the more-patterns tab is.
  EXPECT_EQ(std::count_if(NumberFields().begin(), NumberFields().end(),
                          [](const CNumberField& f) { return f.nPage == 160; }),
            static_cast<std::ptrdiff_t>(PatternNumbers().size()));
}

TEST(NumberFields, ACommittedTextReadsBackAsTheSameValue) {
  // Writing the shown text back into the field reports a change; that change
  // must store the same value again, for every field at both ends.
  for (const CNumberField& f : NumberFields()) {
    for (const char* sz : {"0", "1", "99999999999", "-5", "500"}) {
      const CFieldCommit commit = TypeAndLeave(f, sz, f.rule == EFieldRule::kClamp ? f.nLow : 0);
      EXPECT_EQ(FieldValueWhileTyping(f, commit.strText, commit.nValue), commit.nValue)
          << f.nPage << "/" << f.nId << " " << sz;
    }
  }
}

// ---- The aging dialog ------------------------------------------------------

TEST(AgingInput, NamesTheFirstBadFieldAndItsRange) {
  struct {
    int nSlot; // -1: the total
    const char* szValue;
    int nField; // -1: accepted
    const char* szChinese;
    const char* szEnglish;
  } const cases[] = {
      {2, "0", 2, "第3步的时间须为 1 到 86400 秒。", "Step 3: the time must be 1 to 86400 s."},
      {0, "86401", 0, "第1步的时间须为 1 到 86400 秒。", "Step 1: the time must be 1 to 86400 s."},
      {7, "", 7, "第8步的时间须为 1 到 86400 秒。", "Step 8: the time must be 1 to 86400 s."},
      {-1, "10081", kAgingTotalField, "总时长须为 0 到 10080 分钟。",
       "Total: must be 0 to 10080 min."},
      {0, "86400", -1, "", ""},
      {-1, "0", -1, "", ""},
      {-1, "10080", -1, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.nSlot) + " " + c.szValue);
    CPatternSettings s;
    CAgingInput input = AgingInputFrom(s);
    (c.nSlot < 0 ? input.strTotalMinutes : input.astrSeconds[c.nSlot]) = c.szValue;
    const auto error = CheckAgingInput(input);
    const auto english = CheckAgingInput(input, ELanguage::kEnglish);
    CPatternSettings after = s;
    after.m_nAgingSeconds1 = 1; // a mark: a refused input stores nothing
    const CPatternSettings marked = after;
    const bool bApplied = ApplyAgingInput(input, after);
    if (c.nField < 0) {
      EXPECT_FALSE(error.has_value());
      EXPECT_TRUE(bApplied);
      EXPECT_EQ(c.nSlot < 0 ? after.m_nAgingTotalMinutes : AgingSecondsSlot(after, c.nSlot),
                std::stoi(c.szValue));
    } else {
      ASSERT_TRUE(error.has_value());
      EXPECT_EQ(error->nField, c.nField);
      EXPECT_EQ(error->strMessage, c.szChinese);
      EXPECT_EQ(english->strMessage, c.szEnglish);
      EXPECT_FALSE(bApplied);
      EXPECT_EQ(after.m_nAgingSeconds1, marked.m_nAgingSeconds1);
      EXPECT_EQ(after.m_nAgingTotalMinutes, marked.m_nAgingTotalMinutes);
    }
  }
}

TEST(AgingInput, PatternsAndTimesGoIntoTheirSlots) {
  CPatternSettings s;
  CAgingInput input = AgingInputFrom(s);
  EXPECT_EQ(input.astrSeconds[0], "600");
  input.anPatterns[4] = kPatternMovingBar + 1;
  input.astrSeconds[4] = "45";
  input.strTotalMinutes = "90";
  ASSERT_TRUE(ApplyAgingInput(input, s));
  EXPECT_EQ(s.m_nAgingPattern5, kPatternMovingBar + 1);
  EXPECT_EQ(s.m_nAgingSeconds5, 45);
  EXPECT_EQ(s.m_nAgingTotalMinutes, 90);
}

// ---- Tab order -------------------------------------------------------------

TEST(TabOrder, RowsTopToBottomThenLeftToRight) {
  // A label-high check box beside taller edits belongs to their row; a
  // control starting below the row's first control is the next row.
  const RECT rects[] = {
      {96, 34, 140, 44}, // 0: check box, row 2
      {24, 32, 56, 45},  // 1: edit, row 2
      {96, 16, 132, 29}, // 2: edit, row 1
      {24, 16, 68, 29},  // 3: list, row 1
      {2, 64, 42, 77},   // 4: button, row 3
      {58, 32, 92, 45},  // 5: list, row 2
  };
  EXPECT_EQ(LayoutTabOrder(rects), (std::vector<int>{3, 2, 1, 5, 0, 4}));
  EXPECT_TRUE(LayoutTabOrder({}).empty());
}

// A dialog template of the Windows shell: the controls that Tab stops at,
// in template order (which is the order Tab visits them), with their
// rectangles. A drop-down list counts with the height of its closed box.
std::vector<std::pair<std::string, RECT>> TabStops(const std::string& strRc,
                                                   const std::string& strDialog) {
  std::istringstream in(strRc);
  std::string line;
  std::string text;
  bool bIn = false;
  while (std::getline(in, line)) {
    if (line.rfind(strDialog + " DIALOGEX", 0) == 0) {
      bIn = true;
    } else if (bIn && line == "END") {
      break;
    } else if (bIn) {
      // Continuation lines start with blanks deeper than a statement's.
      if (line.rfind("                    ", 0) == 0) {
        text += " " + line;
      } else {
        text += "\n" + line;
      }
    }
  }
  std::vector<std::pair<std::string, RECT>> stops;
  std::istringstream statements(text);
  while (std::getline(statements, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    const bool bStop = kind == "EDITTEXT" || kind == "PUSHBUTTON" || kind == "DEFPUSHBUTTON" ||
                       kind == "COMBOBOX" ||
                       (kind == "CONTROL" && line.find("WS_TABSTOP") != std::string::npos) ||
                       (kind == "AUTOCHECKBOX");
    if (!bStop) {
      continue;
    }
    // The last four plain numbers of the statement (the comma-separated
    // fields after the id, class and style) are its rectangle.
    std::vector<int> numbers;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) {
      static const std::regex number(R"(^\s*(-?\d+)\s*$)");
      std::smatch m;
      if (std::regex_match(field, m, number)) {
        numbers.push_back(std::stoi(m[1]));
      }
    }
    if (numbers.size() < 4) {
      ADD_FAILURE() << "no rectangle in: " << line;
      continue;
    }
    const std::size_t n = numbers.size();
    RECT rc{numbers[n - 4], numbers[n - 3], numbers[n - 4] + numbers[n - 2],
            numbers[n - 3] + numbers[n - 1]};
    if (kind == "COMBOBOX" || line.find("ComboBox") != std::string::npos) {
      rc.bottom = rc.top + 13;
    }
    stops.emplace_back(line, rc);
  }
  return stops;
}

TEST(TabOrder, EveryPageTemplateOfTheWindowsShellFollowsItsLayout) {
  std::ifstream file(std::string(GLOWBENCH_SOURCE_DIR) + "/win32/res/glowbench.rc");
  ASSERT_TRUE(file.good());
  const std::string strRc((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (const char* szDialog : {"IDD_DLG_MODULE", "IDD_DLG_GRAYSCALE", "IDD_DLG_GRID",
                               "IDD_DLG_COLOR", "IDD_DLG_MAP", "IDD_DLG_MORE", "IDD_DLG_AGING"}) {
    SCOPED_TRACE(szDialog);
    const auto stops = TabStops(strRc, szDialog);
    ASSERT_GE(stops.size(), 2u);
    std::vector<RECT> rects;
    for (const auto& s : stops) {
      rects.push_back(s.second);
    }
    const std::vector<int> order = LayoutTabOrder(rects);
    for (std::size_t i = 0; i < order.size(); ++i) {
      EXPECT_EQ(order[i], static_cast<int>(i))
          << "stop " << i << " should be: " << stops[static_cast<std::size_t>(order[i])].first;
    }
  }
}

// ---- The walk keeps its cabinet when its unit changes ----------------------

TEST(MapWalk, SwitchingTheUnitKeepsTheLitCabinet) {
  // A 3 x 2 wall of 20 x 20 cabinets with 10 x 10 modules: four modules a
  // cabinet; the right column is cut to 10 px (two modules).
  const CMapSettings map;
  const CPortPlan plan = PlanPorts(MakeWallGrid(50, 40, 20, 20), map);
  ASSERT_EQ(plan.m_chain.size(), 6u);
  struct {
    bool bToModules;
    int nStep;
    int nExpected;
  } const cases[] = {
      {true, 0, 0},  {true, 1, 4},   {true, 2, 8},   {true, 3, 10},  {true, 5, 16},
      {true, 6, 0},  {true, -1, 16}, {false, 0, 0},  {false, 3, 0},  {false, 4, 1},
      {false, 9, 2}, {false, 10, 3}, {false, 19, 5}, {false, 20, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bToModules) + " " + std::to_string(c.nStep));
    const int nStep = WalkStepForUnit(plan, c.bToModules, 10, 10, c.nStep);
    EXPECT_EQ(nStep, c.nExpected);
    // The lit cabinet is the same before and after.
    const CWalkUnit before = WalkUnitAt(plan, 0, !c.bToModules, 10, 10, c.nStep);
    const CWalkUnit after = WalkUnitAt(plan, 0, c.bToModules, 10, 10, nStep);
    EXPECT_EQ(after.m_nChain, before.m_nChain);
    if (c.bToModules) {
      EXPECT_EQ(after.m_nModule, 1);
    }
  }
  EXPECT_EQ(WalkStepForUnit(CPortPlan{}, true, 10, 10, 3), 0);

  // The walk model takes the new step while it runs or pauses, and a stopped
  // walk stays at its start.
  CMapWalk walk;
  walk.MoveTo(7);
  EXPECT_EQ(walk.Step(), 0);
  walk.StartPause(0);
  walk.Next(0, 6);
  walk.MoveTo(WalkStepForUnit(plan, true, 10, 10, walk.Step()));
  EXPECT_EQ(walk.Step(), 4);
  EXPECT_TRUE(walk.IsActive());
}

} // namespace
} // namespace gb
