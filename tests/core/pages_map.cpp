#include "core/pages/map_model.h"
#include "core/pages/map_pattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <utility>
#include <string>
#include <vector>

#include "core/raster/back_buffer.h"
#include "core/settings/ini_document.h"
#include "core/settings/led_settings.h"
#include "raster_test_support.h"
#include "settings_temp_dir.h"

namespace gb {
namespace {

// Cells of a 3 x 2 wall numbered row by row:
//   0 1 2
//   3 4 5
[[nodiscard]] std::vector<int> Numbers(const std::vector<CCabinetCell>& cells, int nCols) {
  std::vector<int> numbers;
  for (const CCabinetCell& c : cells) {
    numbers.push_back(c.nRow * nCols + c.nCol);
  }
  return numbers;
}

struct OrderCase {
  CMapOrder order;
  const char* szName;
  std::vector<int> expected;
};

TEST(MapOrder, AllSixteenOrdersOnAThreeByTwoWall) {
  constexpr bool R = false, C = true, S = false, D = true, L = false, T = false, B = true;
  constexpr bool Rt = true;
  // {columns, same direction, from right, from bottom}
  const OrderCase cases[] = {
      {{R, S, L, T}, "按行 蛇形 左上起", {0, 1, 2, 5, 4, 3}},
      {{R, S, Rt, T}, "按行 蛇形 右上起", {2, 1, 0, 3, 4, 5}},
      {{R, S, L, B}, "按行 蛇形 左下起", {3, 4, 5, 2, 1, 0}},
      {{R, S, Rt, B}, "按行 蛇形 右下起", {5, 4, 3, 0, 1, 2}},
      {{R, D, L, T}, "按行 同向 左上起", {0, 1, 2, 3, 4, 5}},
      {{R, D, Rt, T}, "按行 同向 右上起", {2, 1, 0, 5, 4, 3}},
      {{R, D, L, B}, "按行 同向 左下起", {3, 4, 5, 0, 1, 2}},
      {{R, D, Rt, B}, "按行 同向 右下起", {5, 4, 3, 2, 1, 0}},
      {{C, S, L, T}, "按列 蛇形 左上起", {0, 3, 4, 1, 2, 5}},
      {{C, S, Rt, T}, "按列 蛇形 右上起", {2, 5, 4, 1, 0, 3}},
      {{C, S, L, B}, "按列 蛇形 左下起", {3, 0, 1, 4, 5, 2}},
      {{C, S, Rt, B}, "按列 蛇形 右下起", {5, 2, 1, 4, 3, 0}},
      {{C, D, L, T}, "按列 同向 左上起", {0, 3, 1, 4, 2, 5}},
      {{C, D, Rt, T}, "按列 同向 右上起", {2, 5, 1, 4, 0, 3}},
      {{C, D, L, B}, "按列 同向 左下起", {3, 0, 4, 1, 5, 2}},
      {{C, D, Rt, B}, "按列 同向 右下起", {5, 2, 4, 1, 3, 0}},
  };
  std::vector<int> seen;
  for (const OrderCase& c : cases) {
    const int nIndex = MapOrderIndex(c.order);
    SCOPED_TRACE(c.szName);
    seen.push_back(nIndex);
    const CMapOrder back = MapOrderFromIndex(nIndex);
    EXPECT_EQ(back.m_bColumns, c.order.m_bColumns);
    EXPECT_EQ(back.m_bSameDirection, c.order.m_bSameDirection);
    EXPECT_EQ(back.m_bFromRight, c.order.m_bFromRight);
    EXPECT_EQ(back.m_bFromBottom, c.order.m_bFromBottom);
    EXPECT_STREQ(MapOrderName(nIndex), c.szName);
    EXPECT_EQ(Numbers(ChainSequence(nIndex, 3, 2), 3), c.expected);
  }
  // The 16 cases are the 16 distinct indexes 0..15.
  std::sort(seen.begin(), seen.end());
  std::vector<int> all(16);
  std::iota(all.begin(), all.end(), 0);
  EXPECT_EQ(seen, all);
}

TEST(MapOrder, OneCellAtATimeMatchesTheSequence) {
  const std::pair<int, int> sizes[] = {{3, 2}, {1, 5}, {5, 1}, {4, 4}, {5, 3}};
  for (int nOrder = 0; nOrder < kMapOrderCount; ++nOrder) {
    for (auto [nCols, nRows] : sizes) {
      const std::vector<CCabinetCell> cells = ChainSequence(nOrder, nCols, nRows);
      ASSERT_EQ(cells.size(), static_cast<std::size_t>(nCols * nRows));
      std::vector<int> seen(cells.size(), 0);
      for (int i = 0; i < nCols * nRows; ++i) {
        const CCabinetCell c = ChainCellAt(nOrder, nCols, nRows, i);
        EXPECT_EQ(c, cells[static_cast<std::size_t>(i)]) << nOrder << " " << nCols << "x" << nRows;
        ++seen[static_cast<std::size_t>(c.nRow * nCols + c.nCol)];
        // Each step goes to a neighbour, but where a same-direction chain
        // starts its next line.
        if (i > 0 && (i % (MapOrderFromIndex(nOrder).m_bColumns ? nRows : nCols)) != 0) {
          const CCabinetCell b = cells[static_cast<std::size_t>(i - 1)];
          EXPECT_EQ(std::abs(c.nCol - b.nCol) + std::abs(c.nRow - b.nRow), 1);
        }
      }
      // Every cell exactly once.
      EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), nCols * nRows);
    }
  }
}

TEST(MapOrder, EmptyAndOneLineWalls) {
  EXPECT_TRUE(ChainSequence(0, 0, 5).empty());
  EXPECT_TRUE(ChainSequence(0, 5, 0).empty());
  EXPECT_TRUE(ChainSequence(3, -1, 2).empty());
  // One row: serpentine and same direction agree; from the right it runs back.
  EXPECT_EQ(Numbers(ChainSequence(0, 4, 1), 4), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Numbers(ChainSequence(5, 4, 1), 4), (std::vector<int>{3, 2, 1, 0}));
  // Indexes outside 0..15 wrap instead of reading past the table.
  EXPECT_EQ(ChainSequence(16 + 9, 3, 2), ChainSequence(9, 3, 2));
  EXPECT_STREQ(MapOrderName(-1), MapOrderName(15));
}

TEST(MapWall, CutCabinetsCountAndArePartial) {
  const CWallGrid grid = MakeWallGrid(25, 20, 10, 8);
  EXPECT_EQ(grid.m_nCols, 3);
  EXPECT_EQ(grid.m_nRows, 3);
  EXPECT_EQ(grid.CabinetRect({0, 0}), (RECT{0, 0, 10, 8}));
  EXPECT_EQ(grid.CabinetRect({2, 1}), (RECT{20, 8, 25, 16}));
  EXPECT_EQ(grid.CabinetRect({2, 2}), (RECT{20, 16, 25, 20}));
  const CWallGrid none = MakeWallGrid(0, 20, 10, 8);
  EXPECT_EQ(none.m_nCols, 0);
}

TEST(MapPorts, CapacityFromFrameRateAndDepth) {
  EXPECT_EQ(PortPixelsFromRate(60, 8), 650000);
  EXPECT_EQ(PortPixelsFromRate(120, 8), 325000);
  EXPECT_EQ(PortPixelsFromRate(60, 10), 520000);
  EXPECT_EQ(PortPixelsFromRate(1, 1), 312000000);
  EXPECT_EQ(PortPixelsFromRate(0, 8), 0);
  EXPECT_EQ(PortPixelsFromRate(60, 0), 0);
}

struct PortCase {
  const char* szWhat;
  int nWidth, nHeight, nBoxW, nBoxH;
  int nByCount, nBoxes, nPixels;
  std::vector<int> boxesPerPort; // empty: an error
  int nLoadPercent;
  int nErrorChain;
};

TEST(MapPorts, BreaksByCountAndByPixels) {
  // Row serpentine from the top-left; 10 x 10 cabinets are 100 pixels.
  const PortCase cases[] = {
      {"by count", 30, 20, 10, 10, 1, 4, 1000, {4, 2}, 40, -1},
      {"by count, one port", 30, 20, 10, 10, 1, 6, 600, {6}, 100, -1},
      {"exact fit of two", 30, 20, 10, 10, 0, 1, 200, {2, 2, 2}, 100, -1},
      {"one pixel short of two", 30, 20, 10, 10, 0, 1, 199, {1, 1, 1, 1, 1, 1}, 50, -1},
      {"exact fit of three", 30, 20, 10, 10, 0, 1, 300, {3, 3}, 100, -1},
      {"one pixel short of three", 30, 20, 10, 10, 0, 1, 299, {2, 2, 2}, 67, -1},
      {"whole wall on one port", 30, 20, 10, 10, 0, 1, 655360, {6}, 0, -1},
      {"cabinet over capacity", 30, 20, 10, 10, 0, 1, 99, {}, 0, 0},
      {"cabinet over capacity by count", 30, 20, 10, 10, 1, 2, 99, {}, 0, 0},
      // A cut column: chain 100, 100, 50 | 50, 100, 100 pixels.
      {"cut cabinets load less", 25, 20, 10, 10, 0, 1, 150, {1, 2, 2, 1}, 100, -1},
      {"only full cabinets over", 25, 20, 10, 10, 0, 1, 60, {}, 0, 0},
  };
  for (const PortCase& c : cases) {
    SCOPED_TRACE(c.szWhat);
    CMapSettings map;
    map.m_nPortByCount = c.nByCount;
    map.m_nPortBoxes = c.nBoxes;
    map.m_nPortPixels = c.nPixels;
    const CPortPlan plan = PlanPorts(MakeWallGrid(c.nWidth, c.nHeight, c.nBoxW, c.nBoxH), map);
    EXPECT_EQ(plan.m_bError, c.boxesPerPort.empty());
    EXPECT_EQ(plan.m_nErrorChain, c.nErrorChain);
    EXPECT_EQ(plan.m_portBoxes, c.boxesPerPort);
    if (!plan.m_bError) {
      EXPECT_EQ(plan.m_nMaxLoadPercent, c.nLoadPercent);
      // Positions count 1, 2, ... on each port, and ports follow the chain.
      int nPort = 0, nPos = 0;
      for (std::size_t i = 0; i < plan.m_chain.size(); ++i) {
        if (plan.m_port[i] != nPort) {
          EXPECT_EQ(plan.m_port[i], nPort + 1);
          nPort = plan.m_port[i];
          nPos = 0;
        }
        EXPECT_EQ(plan.m_position[i], ++nPos);
      }
    }
  }
}

TEST(MapPorts, AFourKWallOfLargeCabinetsNeedsSeveralPorts) {
  // 192 x 192 cabinets in a 3840 x 2160 window: 20 columns, 12 rows, the
  // last row cut to 48 pixels.
  CMapSettings map; // 655,360 pixels per port
  const CPortPlan plan = PlanPorts(MakeWallGrid(3840, 2160, 192, 192), map);
  ASSERT_FALSE(plan.m_bError);
  EXPECT_EQ(plan.m_chain.size(), 240u);
  EXPECT_GT(plan.PortCount(), 1);
  std::int64_t nTotal = 0;
  for (std::int64_t n : plan.m_portPixels) {
    EXPECT_LE(n, 655360);
    nTotal += n;
  }
  EXPECT_EQ(nTotal, 3840LL * 2160);
  // 17 full cabinets fit (626,688 pixels), an 18th would not (663,552).
  EXPECT_EQ(plan.m_portBoxes.front(), 17);
  // The cut last row's cabinets are a quarter of a full one: more fit.
  EXPECT_GT(plan.m_nMaxBoxes, 17);
  EXPECT_GE(plan.m_nMaxLoadPercent, 96); // 17 x 36,864 / 655,360 = 95.6 %
  EXPECT_LE(plan.m_nMaxLoadPercent, 100);
  EXPECT_EQ(MapLabel(plan, 17), "2-01");
  EXPECT_EQ(MapTipLine(plan, 1, 1), "接线：1口第01个");
  // Row 1 runs right to left in the serpentine: its first cabinet, chain 20,
  // is the last column; 20 - 17 = place 3 on port 2.
  EXPECT_EQ(MapTipLine(plan, 20, 2), "接线：2口第04个");
}

TEST(MapPorts, LabelsSummaryAndTip) {
  CMapSettings map;
  map.m_nPortByCount = 1;
  map.m_nPortBoxes = 4;
  const CPortPlan plan = PlanPorts(MakeWallGrid(30, 20, 10, 10), map);
  EXPECT_EQ(MapLabel(plan, 0), "1-01");
  EXPECT_EQ(MapLabel(plan, 3), "1-04");
  EXPECT_EQ(MapLabel(plan, 4), "2-01");
  EXPECT_EQ(MapLabel(plan, 6), "--");
  EXPECT_EQ(MapLabel(plan, -1), "--");
  EXPECT_EQ(MapSummaryText(plan), "网口：2个  每口箱体：4个  最满：0.1%");
  // Chain 0 1 2 / 5 4 3: the cabinet at row 2, column 1 is chain 5.
  EXPECT_EQ(MapTipLine(plan, 1, 2), "接线：2口第02个");
  EXPECT_EQ(MapTipLine(plan, 4, 1), "接线：--");
  map.m_nPortPixels = 99;
  const CPortPlan bad = PlanPorts(MakeWallGrid(30, 20, 10, 10), map);
  EXPECT_EQ(MapLabel(bad, 0), "--");
  EXPECT_EQ(MapSummaryText(bad), "错误：第1行第1列箱体 100 像素，超过每口带载 99 像素");
}

TEST(MapPorts, PortColoursDifferAndStayDim) {
  for (int i = 0; i < kMapPortColorCount; ++i) {
    const COLORREF cr = MapPortColor(i);
    EXPECT_LE(RedOf(cr), 150u);
    EXPECT_LE(GreenOf(cr), 150u);
    EXPECT_LE(BlueOf(cr), 150u);
    EXPECT_NE(cr, MapPortColor(i + 1)) << i;
    EXPECT_EQ(MapPortColor(i + kMapPortColorCount), cr);
  }
}

TEST(MapPattern, LabelScaleTable) {
  struct Case {
    int w, h;
    std::size_t n;
    int nScale;
  } const cases[] = {
      {64, 32, 4, 1}, {192, 192, 4, 5},    {192, 96, 4, 3}, {33, 32, 4, 0}, {34, 32, 4, 1},
      {64, 15, 4, 0}, {2048, 1024, 4, 16}, {100, 60, 4, 2}, {0, 50, 4, 0},  {50, 50, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MapLabelScale(c.w, c.h, c.n), c.nScale) << c.w << "x" << c.h;
    if (c.nScale > 0 && c.nScale < CDC::kMaxTextScale && c.h >= 52) {
      // Digits are 13 font rows: at least a quarter of the cabinet's height.
      EXPECT_GE(13 * c.nScale * 4, c.h) << c.w << "x" << c.h;
    }
  }
}

// Where labels and marks go, over cabinet sizes and cuts.
TEST(MapPattern, LabelLayoutTable) {
  constexpr EFontFace S = EFontFace::kStandard;
  constexpr EFontFace M = EFontFace::kSmall;
  struct Case {
    const char* szWhat;
    RECT rc;
    const char* szLabel;
    bool bFirst;
    int nBoxW, nBoxH;
    EFontFace face;
    int nScale, nLines;
    RECT box, mark;
  } const cases[] = {
      // clang-format off
      {"full cabinet, standard face", {0, 0, 40, 30}, "1-01", true, 40, 30,
       S, 1, 1, {4, 7, 36, 23}, {2, 2, 7, 7}},
      {"the same, not first", {40, 0, 80, 30}, "1-02", false, 40, 30,
       S, 1, 1, {44, 7, 76, 23}, {}},
      {"large cabinet", {0, 0, 192, 192}, "1-01", true, 192, 192,
       S, 5, 1, {16, 56, 176, 136}, {5, 5, 43, 43}},
      {"one pixel short of the standard face", {0, 0, 33, 32}, "1-01", true, 33, 32,
       M, 2, 1, {2, 9, 33, 23}, {2, 2, 8, 8}},
      {"16 x 16: two lines leave room around the digits", {0, 0, 16, 16}, "1-02", false, 16, 16,
       M, 1, 2, {5, 1, 13, 15}, {}},
      {"16 x 16, first: a 3-pixel mark left of the two lines", {16, 16, 32, 32}, "2-01", true,
       16, 16, M, 1, 2, {21, 17, 29, 31}, {18, 18, 21, 21}},
      {"16 x 16, port 10's first: two lines, no room for the mark", {0, 0, 16, 16}, "10-01", true,
       16, 16, M, 1, 2, {3, 1, 15, 15}, {}},
      {"18 x 16: one line, a free pixel either side", {0, 0, 18, 16}, "1-02", false, 18, 16,
       M, 1, 1, {2, 5, 18, 12}, {}},
      {"16 x 16, three-digit place: two lines", {0, 0, 16, 16}, "1-100", false, 16, 16,
       M, 1, 2, {3, 1, 15, 15}, {}},
      {"20 x 16, four-digit place: two lines", {0, 0, 20, 16}, "1-2560", false, 20, 16,
       M, 1, 2, {3, 1, 19, 15}, {}},
      {"low and wide: the standard face beside the mark", {0, 0, 64, 16}, "1-01", true, 64, 16,
       S, 1, 1, {16, 0, 48, 16}, {2, 2, 5, 5}},
      {"low: the small face to leave the mark its room", {0, 0, 40, 16}, "1-01", true, 40, 16,
       M, 1, 1, {13, 5, 29, 12}, {2, 2, 5, 5}},
      {"low, not first: the standard face", {40, 0, 80, 16}, "1-02", false, 40, 16,
       S, 1, 1, {44, 0, 76, 16}, {}},
      {"cut 228 x 114 of a 512 cabinet: the mark left of the label", {1024, 512, 1252, 626}, "2-01",
       true, 512, 512, S, 4, 1, {1074, 537, 1202, 601}, {1035, 523, 1057, 545}},
      {"a sliver has no label, the mark as before", {0, 0, 15, 40}, "1-01", true, 64, 40,
       S, 0, 0, {}, {2, 2, 10, 10}},
      {"too low for any face", {0, 0, 200, 15}, "1-02", false, 200, 15,
       S, 0, 0, {}, {}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szWhat);
    const CMapLabelLayout l = MapLabelLayout(c.rc, c.szLabel, c.bFirst, c.nBoxW, c.nBoxH);
    EXPECT_EQ(l.m_nScale, c.nScale);
    EXPECT_EQ(l.m_nLines, c.nLines);
    if (c.nScale > 0) {
      EXPECT_EQ(l.m_face, c.face);
    }
    EXPECT_EQ(l.m_rcBox, c.box);
    EXPECT_EQ(l.m_rcMark, c.mark);
  }
}

// 16 x 16 cabinets, 3 x 2, one port: every cabinet labelled in the small
// face in two lines, the port over the place, "1-01" with a 3-pixel mark
// left of its label, a head on every boundary between neighbours and the
// links beside the heads.
TEST(MapPattern, SixteenPixelCabinetsAsAPicture) {
  CBackBuffer buffer;
  ASSERT_EQ(buffer.Create(nullptr, 48, 32), 1);
  CMapPatternParams params;
  params.m_nWidth = 48;
  params.m_nHeight = 32;
  params.m_nBoxWidth = 16;
  params.m_nBoxHeight = 16;
  RenderMapPattern(buffer, params);
  const test::CLegend legend = {
      {kMapBorderColor, '#'}, {MapPortColor(0), 'a'}, {kMapInkColor, '+'}};
  EXPECT_TRUE(test::RowsAre(*buffer.GetBitmap(), legend,
                            {
                                "################################################",
                                "#aaaaaaaaaaaaaaa#aaaaaaaaaaaaaaa#aaaaaaaaaaaaaaa",
                                "#a+++a+aaaaaaaaa#aaaaa+aaaaaaaaa#aaaaa+aaaaaaaaa",
                                "#a+#+++aaaaaaaaa#aaaa++aaaaaaaaa#aaaa++aaaaaaaaa",
                                "#a+++a+aa+++aa+a#aaaaa+aa+++aa+a#aaaaa+aa+++aaaa",
                                "#aaaaa+aaaaaaa++#aaaaa+aaaaaaa++#aaaaa+aaaaaaaaa",
                                "#aaaa+++aaaaaa+++aaaa+++aaaaaa+++aaaa+++aaaaaaaa",
                                "#aaaaaaaaaaaaa++++aaaaaaaaaaaa++++aaaaaaaaaaaaaa",
                                "#aaaaaaaaaaaa++++++++aaaaaaaa++++++++aaaaaaaaaaa",
                                "#aaaa+++aa+aaa++++aaa+++a+++aa++++aaa+++a+++aaaa",
                                "#aaaa+a+a++aaa+++aaaa+a+aaa+aa+++aaaa+a+aaa+aaaa",
                                "#aaaa+a+aa+aaa++#aaaa+a+a+++aa++#aaaa+a+aa++aaaa",
                                "#aaaa+a+aa+aaa+a#aaaa+a+a+aaaa+a#aaaa+a+aaa+aaaa",
                                "#aaaa+++a+++aaaa#aaaa+++a+++aaaa#aaaa+++a+++aaaa",
                                "#aaaaaaaaaaaaaaa#aaaaaaaaaaaaaaa#aaaaaaaaaaaaaaa",
                                "#aaaaaaaaaaaaaaa#aaaaaaaaaaaaaaa#aaaaaa+++aaaaaa",
                                "########################################+#######",
                                "#aaaaaaaaaaaaaaa#aaaaaaaaaaaaaaa#aaaaaaaaaaaaaaa",
                                "#aaaaa+aaaaaaaaa#aaaaa+aaaaaaaaa#aaaaa+aaaaaaaaa",
                                "#aaaa++aaaaaaaaa#aaaa++aaaaaaaaa#aaaa++aaaaaaaaa",
                                "#aaaaa+aa+++aaaa#a+aaa+aa+++aaaa#a+aaa+aa+++aaaa",
                                "#aaaaa+aaaaaaaaa#++aaa+aaaaaaaaa#++aaa+aaaaaaaaa",
                                "#aaaa+++aaaaaaaa+++aa+++aaaaaaaa+++aa+++aaaaaaaa",
                                "#aaaaaaaaaaaaaa++++aaaaaaaaaaaa++++aaaaaaaaaaaaa",
                                "#aaaaaaaaaaaa++++++++aaaaaaaa++++++++aaaaaaaaaaa",
                                "#aaaa+++a+++aaa++++aa+++a+++aaa++++aa+++a+a+aaaa",
                                "#aaaa+a+a+aaaaaa+++aa+a+a+aaaaaa+++aa+a+a+a+aaaa",
                                "#aaaa+a+a+++aaaa#++aa+a+a+++aaaa#++aa+a+a+++aaaa",
                                "#aaaa+a+a+a+aaaa#a+aa+a+aaa+aaaa#a+aa+a+aaa+aaaa",
                                "#aaaa+++a+++aaaa#aaaa+++a+++aaaa#aaaa+++aaa+aaaa",
                                "#aaaaaaaaaaaaaaa#aaaaaaaaaaaaaaa#aaaaaaaaaaaaaaa",
                                "#aaaaaaaaaaaaaaa#aaaaaaaaaaaaaaa#aaaaaaaaaaaaaaa",
                            }));
}

// On walls of many cabinet sizes, cuts and orders: every cabinet of at
// least 16 x 16 visible pixels has its label, each port's first cabinet its
// mark, and no link, head or mark touches a label's digits: around the
// digits the map shows exactly what the label alone on its cabinet's fill
// shows.
TEST(MapPattern, NothingIsDrawnOverALabelsDigits) {
  struct Wall {
    int w, h, bw, bh, nOrder, nByCount, nBoxes;
  } const walls[] = {
      {1252, 626, 512, 512, 0, 0, 0},   {1252, 626, 512, 512, 8, 0, 0},
      {1252, 626, 512, 512, 4, 1, 6},   {48, 32, 16, 16, 0, 0, 0},
      {250, 130, 48, 30, 0, 0, 0},      {250, 130, 48, 30, 12, 0, 0},
      {600, 300, 250, 250, 0, 0, 0},    {333, 200, 33, 32, 0, 1, 3},
      {300, 100, 40, 16, 1, 1, 4},      {640, 64, 16, 16, 0, 1, 1000},
      {1000, 200, 100, 100, 0, 1, 500}, {400, 300, 20, 17, 9, 1, 5},
  };
  for (const Wall& wall : walls) {
    SCOPED_TRACE(testing::Message() << wall.w << "x" << wall.h << " of " << wall.bw << "x"
                                    << wall.bh << ", order " << wall.nOrder);
    CMapPatternParams params;
    params.m_nWidth = wall.w;
    params.m_nHeight = wall.h;
    params.m_nBoxWidth = wall.bw;
    params.m_nBoxHeight = wall.bh;
    params.m_map.m_nOrder = wall.nOrder;
    params.m_map.m_nPortByCount = wall.nByCount;
    params.m_map.m_nPortBoxes = wall.nBoxes;
    const CPortPlan plan = PlanPorts(MakeWallGrid(wall.w, wall.h, wall.bw, wall.bh), params.m_map);
    ASSERT_FALSE(plan.m_bError);
    CBackBuffer map;
    ASSERT_EQ(map.Create(nullptr, wall.w, wall.h), 1);
    RenderMapPattern(map, params, plan);
    int nLabels = 0;
    for (std::size_t i = 0; i < plan.m_chain.size(); ++i) {
      const RECT rc = plan.m_grid.CabinetRect(plan.m_chain[i]);
      const std::string label = MapLabel(plan, static_cast<int>(i));
      const CMapLabelLayout l =
          MapLabelLayout(rc, label, plan.m_position[i] == 1, wall.bw, wall.bh);
      if (rc.Width() >= 16 && rc.Height() >= 16) {
        ASSERT_GT(l.m_nScale, 0) << label << " in " << rc.Width() << "x" << rc.Height();
        if (plan.m_position[i] == 1 && rc.Width() >= wall.bw && rc.Height() >= wall.bh) {
          EXPECT_GT(l.m_rcMark.right, l.m_rcMark.left) << label;
          EXPECT_EQ(map.GetMemDC()->GetPixel(l.m_rcMark.left, l.m_rcMark.top), kMapInkColor);
        }
      }
      if (l.m_nScale == 0) {
        continue;
      }
      ++nLabels;
      // The label alone on its fill, drawn by the context itself.
      CBackBuffer alone;
      ASSERT_EQ(alone.Create(nullptr, wall.w, wall.h), 1);
      CDC& dc = *alone.GetMemDC();
      const COLORREF crFill = MapPortColor(plan.m_port[i]);
      dc.FillRect(rc, CBrush::Solid(crFill));
      dc.SetTextFace(l.m_face);
      dc.SetTextScale(l.m_nScale);
      dc.SetTextColor(kMapInkColor);
      dc.SetBkMode(kTransparent);
      const std::size_t nMinus = label.find('-');
      const std::string lines[2] = {l.m_nLines == 2 ? label.substr(0, nMinus + 1) : label,
                                    label.substr(nMinus + 1)};
      for (int k = 0; k < l.m_nLines; ++k) {
        dc.DrawTextCentered(lines[k], l.m_rcLine[k], rc);
      }
      // The digits' bounds, one pixel around them, inside the border.
      RECT ink{rc.right, rc.bottom, rc.left, rc.top};
      for (int y = rc.top; y < rc.bottom; ++y) {
        for (int x = rc.left; x < rc.right; ++x) {
          if (dc.GetPixel(x, y) == kMapInkColor) {
            ink = RECT{std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                       std::max(ink.bottom, y + 1)};
          }
        }
      }
      ASSERT_LT(ink.left, ink.right) << label;
      // The box the links stop at holds every digit.
      const RECT& box = l.m_rcBox;
      ASSERT_TRUE(box.left <= ink.left && box.top <= ink.top && box.right >= ink.right &&
                  box.bottom >= ink.bottom)
          << label;
      // (Inside the cabinet's border, which the label alone does not have.)
      const RECT around{std::max({box.left, rc.left + 1, ink.left - 1}),
                        std::max({box.top, rc.top + 1, ink.top - 1}),
                        std::min(box.right, ink.right + 1), std::min(box.bottom, ink.bottom + 1)};
      for (int y = around.top; y < around.bottom; ++y) {
        for (int x = around.left; x < around.right; ++x) {
          ASSERT_EQ(map.GetMemDC()->GetPixel(x, y), dc.GetPixel(x, y))
              << label << " at " << x << "," << y << "\n"
              << test::TextRows(test::ImageOf(*map.GetBitmap()),
                                {{kMapBorderColor, '#'}, {crFill, 'a'}, {kMapInkColor, '+'}},
                                around.left, around.top, std::min(around.Width(), 60),
                                std::min(around.Height(), 40));
        }
      }
    }
    EXPECT_GT(nLabels, 0);
  }
}

// The cut cabinet 1-03 (228 pixels wide) after the full 1-02: the head
// between them is made as small as the 18 pixels between the labels and sits
// there, not on the 2 of 1-02.
TEST(MapPattern, HeadBeforeACutCabinetSitsBetweenTheLabels) {
  CBackBuffer buffer;
  ASSERT_EQ(buffer.Create(nullptr, 1252, 626), 1);
  CMapPatternParams params;
  params.m_nWidth = 1252;
  params.m_nHeight = 626;
  params.m_nBoxWidth = 512;
  params.m_nBoxHeight = 512;
  RenderMapPattern(buffer, params);
  const CDC& dc = *buffer.GetMemDC();
  const COLORREF kPort = MapPortColor(0);
  struct Probe {
    const char* szWhat;
    int x, y;
    COLORREF cr;
  } const probes[] = {
      {"1-02's label ends at 1008: its last cell's free column", 1007, 256, kPort},
      {"head's base", 1008, 256, kMapInkColor},
      {"head's base, top", 1008, 256 - 17, kMapInkColor},
      {"head's base, bottom", 1008, 256 + 17, kMapInkColor},
      {"beyond the base", 1008, 256 - 18, kPort},
      {"head's tip", 1025, 256, kMapInkColor},
      {"the tip is one pixel (beside the 10-pixel link)", 1025, 250, kPort},
      {"the link", 1025, 251, kMapInkColor},
      {"1-03's label starts at 1026", 1026, 256, kPort},
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(dc.GetPixel(p.x, p.y), p.cr) << p.szWhat << " at " << p.x << "," << p.y;
  }
}

// The map of an 80 x 60 window with 40 x 30 cabinets: one port, the chain
// (0,0) (1,0) (1,1) (0,1). Labels at scale 1 in a 32 x 16 box centred in each
// cabinet (left + 4, top + 7), links of one pixel, heads of 5 pixels, the
// first cabinet's mark 5 pixels at (2, 2), its core one pixel in.
TEST(MapPattern, LabelsLinksHeadsAndMarksAtKnownPixels) {
  CBackBuffer buffer;
  ASSERT_EQ(buffer.Create(nullptr, 80, 60), 1);
  CMapPatternParams params;
  params.m_nWidth = 80;
  params.m_nHeight = 60;
  params.m_nBoxWidth = 40;
  params.m_nBoxHeight = 30;
  RenderMapPattern(buffer, params);
  const COLORREF kPort = MapPortColor(0);
  const COLORREF kInk = kMapInkColor;
  const COLORREF kBorder = kMapBorderColor;
  struct Probe {
    const char* szWhat;
    int x, y;
    COLORREF cr;
  } const probes[] = {
      {"border, top row", 20, 0, kBorder},
      {"border, left column", 0, 20, kBorder},
      {"border between columns", 40, 5, kBorder},
      {"border between rows", 20, 30, kBorder},
      {"fill", 10, 27, kPort},
      {"first mark's ring", 2, 2, kInk},
      {"first mark's ring, far corner", 6, 6, kInk},
      {"first mark's core, far corner", 5, 5, kBorder},
      {"first mark ends above the label", 7, 7, kPort},
      {"first mark's core", 4, 4, kBorder},
      {"no mark on the second cabinet", 42, 2, kPort},
      {"label box, left edge", 4, 8, kPort},
      {"'1' of 1-01: its top pixel", 4 + 3, 7 + 1, kInk},
      {"'1' of 1-01: its foot", 4 + 0, 7 + 13, kInk},
      {"'-' of 1-01", 4 + 8, 7 + 7, kInk},
      {"'-' gap above", 4 + 8, 7 + 6, kPort},
      {"'0' of 1-01, its left side", 4 + 16, 7 + 5, kInk},
      {"'0' of 1-01, its hollow", 4 + 16 + 3, 7 + 5, kPort},
      {"last '1' of 1-01, top", 4 + 24 + 3, 7 + 1, kInk},
      {"label of (1,0) is 1-02: '2' top left is dark", 44 + 24 + 0, 7 + 1, kPort},
      {"label of (1,0) is 1-02: '2' top", 44 + 24 + 2, 7 + 1, kInk},
      {"label of (0,1) is 1-04: '4' top", 4 + 24 + 5, 37 + 1, kInk},
      {"link right, between labels", 37, 15, kInk},
      {"link right, beside the head", 43, 15, kInk},
      {"no link above it", 37, 14, kPort},
      {"head of the right link, base", 38, 11, kInk},
      {"head of the right link, base", 38, 19, kInk},
      {"head of the right link, tip", 42, 15, kInk},
      {"head narrows to the tip", 42, 14, kPort},
      {"link down, right column", 60, 25, kInk},
      {"head of the down link, base", 56, 28, kInk},
      {"head of the down link, tip", 60, 32, kInk},
      {"head narrows downwards", 59, 32, kPort},
      {"link left, bottom row", 38, 45, kInk},
      {"head of the left link, tip", 38, 45, kInk},
      {"head of the left link, base", 42, 41, kInk},
      {"head of the left link points left", 38, 44, kPort},
      {"no link from the last cabinet up", 20, 28, kPort},
  };
  const CDC& dc = *buffer.GetMemDC();
  for (const Probe& p : probes) {
    EXPECT_EQ(dc.GetPixel(p.x, p.y), p.cr) << p.szWhat << " at " << p.x << "," << p.y;
  }
  // The context's state is what it was.
  EXPECT_EQ(dc.GetTextScale(), CDC::kDefaultTextScale);
  EXPECT_EQ(dc.GetBkMode(), kOpaque);
  EXPECT_EQ(dc.GetBkColor(), MakeRgb(255, 255, 255));
}

// A wall too small for labels, as a picture: borders '#', port fills 'a' and
// 'b', ink '+'. 20 x 12 cabinets, two per port, serpentine rows from the
// top-left: port 1 runs right along the top row (head pointing right on the
// boundary x = 20), port 2 starts at the bottom right (its mark) and runs
// left (head pointing left); no link joins the two ports.
TEST(MapPattern, SmallWallAsAPicture) {
  CBackBuffer buffer;
  ASSERT_EQ(buffer.Create(nullptr, 40, 24), 1);
  CMapPatternParams params;
  params.m_nWidth = 40;
  params.m_nHeight = 24;
  params.m_nBoxWidth = 20;
  params.m_nBoxHeight = 12;
  params.m_map.m_nPortByCount = 1;
  params.m_map.m_nPortBoxes = 2;
  RenderMapPattern(buffer, params);
  const test::CLegend legend = {
      {kMapBorderColor, '#'}, {MapPortColor(0), 'a'}, {MapPortColor(1), 'b'}, {kMapInkColor, '+'}};
  EXPECT_TRUE(test::RowsAre(
      *buffer.GetBitmap(), legend,
      {
          "########################################", "#aaaaaaaaaaaaaaaaaaa#aaaaaaaaaaaaaaaaaaa",
          "#a+++++aaaaaaaaaaa+a#aaaaaaaaaaaaaaaaaaa", "#a+###+aaaaaaaaaaa++#aaaaaaaaaaaaaaaaaaa",
          "#a+###+aaaaaaaaaaa+++aaaaaaaaaaaaaaaaaaa", "#a+###+aaaaaaaaaaa++++aaaaaaaaaaaaaaaaaa",
          "#a+++++aaa+++++++++++++++++++++aaaaaaaaa", "#aaaaaaaaaaaaaaaaa++++aaaaaaaaaaaaaaaaaa",
          "#aaaaaaaaaaaaaaaaa+++aaaaaaaaaaaaaaaaaaa", "#aaaaaaaaaaaaaaaaa++#aaaaaaaaaaaaaaaaaaa",
          "#aaaaaaaaaaaaaaaaa+a#aaaaaaaaaaaaaaaaaaa", "#aaaaaaaaaaaaaaaaaaa#aaaaaaaaaaaaaaaaaaa",
          "########################################", "#bbbbbbbbbbbbbbbbbbb#bbbbbbbbbbbbbbbbbbb",
          "#bbbbbbbbbbbbbbbbbbb#b+++++bbbbbbbbbbbbb", "#bbbbbbbbbbbbbbbbbbb#++###+bbbbbbbbbbbbb",
          "#bbbbbbbbbbbbbbbbbbb+++###+bbbbbbbbbbbbb", "#bbbbbbbbbbbbbbbbbb++++###+bbbbbbbbbbbbb",
          "#bbbbbbbbb+++++++++++++++++++++bbbbbbbbb", "#bbbbbbbbbbbbbbbbbb++++bbbbbbbbbbbbbbbbb",
          "#bbbbbbbbbbbbbbbbbbb+++bbbbbbbbbbbbbbbbb", "#bbbbbbbbbbbbbbbbbbb#++bbbbbbbbbbbbbbbbb",
          "#bbbbbbbbbbbbbbbbbbb#b+bbbbbbbbbbbbbbbbb", "#bbbbbbbbbbbbbbbbbbb#bbbbbbbbbbbbbbbbbbb",
      }));
}

// Same direction: the chain moves from the end of a row to the start of the
// next along a diagonal, drawn through the pixels nearest the exact line.
TEST(MapPattern, SameDirectionRowChangeIsADiagonal) {
  CBackBuffer buffer;
  ASSERT_EQ(buffer.Create(nullptr, 40, 24), 1);
  CMapPatternParams params;
  params.m_nWidth = 40;
  params.m_nHeight = 24;
  params.m_nBoxWidth = 20;
  params.m_nBoxHeight = 12;
  params.m_map.m_nOrder = 4; // rows, same direction, from the top-left
  RenderMapPattern(buffer, params);
  const CDC& dc = *buffer.GetMemDC();
  // From (30, 6) to (10, 18): y = 6 + (30 - x) * 12 / 20, rounded.
  for (int x = 10; x <= 30; ++x) {
    const int y = 6 + ((30 - x) * 12 * 2 + 20) / 40;
    EXPECT_EQ(dc.GetPixel(x, y), kMapInkColor) << x << "," << y;
  }
  EXPECT_EQ(dc.GetPixel(25, 8), MapPortColor(0)); // one pixel wide
  EXPECT_EQ(dc.GetPixel(25, 10), MapPortColor(0));
  EXPECT_EQ(dc.GetPixel(20, 11), kMapBorderColor); // no head on the border
}

TEST(MapPattern, ErrorShowsCabinetsOverCapacityInRedBesideThePortColoursAndNoLabels) {
  CBackBuffer buffer;
  ASSERT_EQ(buffer.Create(nullptr, 100, 40), 1);
  CMapPatternParams params;
  params.m_nWidth = 100;
  params.m_nHeight = 40;
  params.m_nBoxWidth = 40;
  params.m_nBoxHeight = 40;
  params.m_map.m_nPortPixels = 1000; // 1,600-pixel cabinets, the cut one 800
  RenderMapPattern(buffer, params);
  const CDC& dc = *buffer.GetMemDC();
  EXPECT_EQ(dc.GetPixel(20, 20), kMapErrorColor);
  EXPECT_EQ(dc.GetPixel(60, 20), kMapErrorColor);
  // The cut cabinet fits: the third port's colour (each red one needs one).
  EXPECT_EQ(dc.GetPixel(90, 20), MapPortColor(2));
  EXPECT_EQ(dc.GetPixel(40, 20), kMapBorderColor);
  // No mark and no label anywhere: only fills and borders.
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 100; ++x) {
      const COLORREF cr = dc.GetPixel(x, y);
      ASSERT_TRUE(cr == kMapErrorColor || cr == kMapBorderColor || cr == MapPortColor(2))
          << x << "," << y;
    }
  }
}

// A 25 x 25 window of 10 x 10 cabinets, serpentine rows from the top-left:
// the chain's pixels are 100 100 50 | 50 100 100 | 50 50 25 and a capacity of
// 99 leaves every full cabinet over it.
TEST(MapPorts, APlanInErrorKeepsThePortsOfTheCabinetsThatFit) {
  struct Case {
    const char* szWhat;
    int nOrder, nByCount, nBoxes;
    std::vector<int> fill;
  } const cases[] = {
      {"by pixels: each red cabinet takes a port", 0, 0, 1, {-1, -1, 2, 3, -1, -1, 6, 7, 7}},
      {"by count: ports of two as without the error", 0, 1, 2, {-1, -1, 1, 1, -1, -1, 3, 3, 4}},
      // From the top right: 50 100 100 | 100 100 50 | 25 50 50.
      {"by pixels from the right", 1, 0, 1, {0, -1, -1, -1, -1, 5, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szWhat);
    CMapSettings map;
    map.m_nOrder = c.nOrder;
    map.m_nPortByCount = c.nByCount;
    map.m_nPortBoxes = c.nBoxes;
    map.m_nPortPixels = 99;
    const CPortPlan plan = PlanPorts(MakeWallGrid(25, 25, 10, 10), map);
    ASSERT_TRUE(plan.m_bError);
    EXPECT_EQ(plan.m_fillPort, c.fill);
    // The error's own report stays as it was: no ports, no labels.
    EXPECT_EQ(plan.PortCount(), 0);
    EXPECT_EQ(MapLabel(plan, 2), "--");
    // Each cabinet on the wall in its colour.
    CBackBuffer buffer;
    ASSERT_EQ(buffer.Create(nullptr, 25, 25), 1);
    CMapPatternParams params;
    params.m_nWidth = 25;
    params.m_nHeight = 25;
    params.m_nBoxWidth = 10;
    params.m_nBoxHeight = 10;
    params.m_map = map;
    RenderMapPattern(buffer, params, plan);
    for (std::size_t i = 0; i < plan.m_chain.size(); ++i) {
      const RECT rc = plan.m_grid.CabinetRect(plan.m_chain[i]);
      EXPECT_EQ(buffer.GetMemDC()->GetPixel(rc.right - 1, rc.bottom - 1),
                c.fill[i] < 0 ? kMapErrorColor : MapPortColor(c.fill[i]))
          << i;
    }
  }
  // Without an error the colours are the ports.
  CMapSettings map;
  const CPortPlan plan = PlanPorts(MakeWallGrid(25, 25, 10, 10), map);
  EXPECT_EQ(plan.m_fillPort, plan.m_port);
}

// The fullest port's load to one decimal, rounded, and 100.0 only when full.
TEST(MapPorts, LoadLineToOneDecimal) {
  struct Case {
    int nWidth, nHeight, nByCount, nBoxes, nCapacity;
    const char* szLoad;
  } const cases[] = {
      {1024, 639, 0, 1, 655360, "99.8%"},  // 654,336 pixels
      {1024, 640, 0, 1, 655360, "100.0%"}, // exactly full
      {3, 218453, 0, 1, 655360, "99.9%"},  // 655,359: one pixel short
      {100, 100, 0, 1, 10001, "99.9%"},    // 99.99 %
      {200, 100, 1, 2, 19999, "100.1%"},   // by count, one pixel over
      {1024, 320, 0, 1, 655360, "50.0%"},  // half
      {10, 10, 0, 1, 655360, "0.0%"},      // 100 pixels: 0.015 %
      {100, 10, 0, 1, 655360, "0.2%"},     // 1,000 pixels: 0.153 %
      {100, 100, 0, 1, 13333, "75.0%"},    // 74.998 %
      {100, 100, 0, 1, 13334, "75.0%"},    // 74.996 %
      {100, 100, 0, 1, 13340, "75.0%"},    // 74.963 %
      {100, 100, 0, 1, 13350, "74.9%"},    // 74.906 %
  };
  for (const Case& c : cases) {
    CMapSettings map;
    map.m_nPortByCount = c.nByCount;
    map.m_nPortBoxes = c.nBoxes;
    map.m_nPortPixels = c.nCapacity;
    const int nBoxW = c.nByCount != 0 ? c.nWidth / 2 : c.nWidth;
    const CPortPlan plan = PlanPorts(MakeWallGrid(c.nWidth, c.nHeight, nBoxW, c.nHeight), map);
    ASSERT_FALSE(plan.m_bError);
    const std::string strText = MapSummaryText(plan);
    EXPECT_EQ(strText.substr(strText.rfind("：") + 3), c.szLoad)
        << c.nWidth << "x" << c.nHeight << " of " << c.nCapacity;
  }
  CMapSettings map;
  map.m_nPortPixels = 655360;
  EXPECT_EQ(MapSummaryText(PlanPorts(MakeWallGrid(1024, 639, 1024, 639), map), ELanguage::kEnglish),
            "Ports: 1  Cabinets per port: 1  Fullest: 99.8%");
}

TEST(MapPattern, WalkLightsOneUnitAndItsLabel) {
  CBackBuffer buffer;
  ASSERT_EQ(buffer.Create(nullptr, 80, 60), 1);
  CMapPatternParams params;
  params.m_nWidth = 80;
  params.m_nHeight = 60;
  params.m_nBoxWidth = 40;
  params.m_nBoxHeight = 30;
  params.m_nModuleWidth = 20;
  params.m_nModuleHeight = 15;
  params.m_bWalk = true;
  params.m_nWalkStep = 2; // the chain's third cabinet: (1, 1)
  params.m_map.m_nWalkRed = 255;
  params.m_map.m_nWalkGreen = 255;
  params.m_map.m_nWalkBlue = 0;
  const COLORREF kLit = MakeRgb(255, 255, 0);
  const COLORREF kBlack = MakeRgb(0, 0, 0);
  RenderMapPattern(buffer, params);
  const CDC& dc = *buffer.GetMemDC();
  EXPECT_EQ(dc.GetPixel(41, 31), kLit);
  EXPECT_EQ(dc.GetPixel(79, 59), kLit);
  EXPECT_EQ(dc.GetPixel(39, 31), kBlack);
  EXPECT_EQ(dc.GetPixel(41, 29), kBlack);
  // "1-03" in black (yellow is bright) at (44, 37): the '3' starts at x + 24.
  EXPECT_EQ(dc.GetPixel(44 + 24 + 2, 37 + 1), kBlack);
  EXPECT_EQ(dc.GetPixel(44 + 24 + 0, 37 + 1), kLit);

  // By modules: 4 per cabinet in the same serpentine order; unit 5 is the
  // second module of the second cabinet (1, 0): its top-right module.
  params.m_map.m_nWalkModule = 1;
  params.m_nWalkStep = 5;
  RenderMapPattern(buffer, params);
  EXPECT_EQ(dc.GetPixel(60, 0), kLit);
  EXPECT_EQ(dc.GetPixel(79, 14), kLit);
  EXPECT_EQ(dc.GetPixel(59, 5), kBlack);
  EXPECT_EQ(dc.GetPixel(70, 15 + 3), kBlack);
  // The label "1-02" shows in the walk colour beside the lit module.
  EXPECT_EQ(dc.GetPixel(44 + 3, 7 + 1), kLit);
}

// A lit module under part of the label: the digits there are in black on
// white (the walk colour), white on black beside it.
TEST(MapPattern, WalkLabelStandsOutOverTheLitModule) {
  struct Case {
    COLORREF crLit, crOver;
  } const cases[] = {{MakeRgb(255, 255, 255), MakeRgb(0, 0, 0)},
                     {MakeRgb(0, 0, 160), MakeRgb(255, 255, 255)}};
  for (const Case& c : cases) {
    CBackBuffer buffer;
    ASSERT_EQ(buffer.Create(nullptr, 80, 60), 1);
    CMapPatternParams params;
    params.m_nWidth = 80;
    params.m_nHeight = 60;
    params.m_nBoxWidth = 40;
    params.m_nBoxHeight = 30;
    params.m_nModuleWidth = 20;
    params.m_nModuleHeight = 15;
    params.m_bWalk = true;
    params.m_map.m_nWalkModule = 1;
    params.m_nWalkStep = 0; // the first cabinet's top-left module (0, 0, 20, 15)
    params.m_map.m_nWalkRed = static_cast<int>(RedOf(c.crLit));
    params.m_map.m_nWalkGreen = static_cast<int>(GreenOf(c.crLit));
    params.m_map.m_nWalkBlue = static_cast<int>(BlueOf(c.crLit));
    RenderMapPattern(buffer, params);
    const CDC& dc = *buffer.GetMemDC();
    // "1-01" at (4, 7): the first '1' inside the module, the last outside.
    EXPECT_EQ(dc.GetPixel(4 + 3, 7 + 1), c.crOver);
    EXPECT_EQ(dc.GetPixel(4 + 2, 7 + 1), c.crLit);  // beside it, the lit module
    EXPECT_EQ(dc.GetPixel(4 + 0, 7 + 13), c.crLit); // the '1's foot, below the module
    EXPECT_EQ(dc.GetPixel(4 + 24 + 3, 7 + 1), c.crLit);
    EXPECT_EQ(dc.GetPixel(4 + 24 + 2, 7 + 1), MakeRgb(0, 0, 0));
  }
}

TEST(MapWalk, UnitsByCabinetAndByModule) {
  CMapSettings map;
  const CPortPlan plan = PlanPorts(MakeWallGrid(50, 30, 40, 30), map); // one cut column
  EXPECT_EQ(WalkUnitCount(plan, false, 20, 15), 2);
  // 4 modules in the full cabinet, 1 x 2 in the 10-pixel cut one.
  EXPECT_EQ(WalkUnitCount(plan, true, 20, 15), 6);
  struct Case {
    int nStep;
    RECT rc;
    int nChain, nModule;
    const char* szText;
  } const cases[] = {
      {0, {0, 0, 20, 15}, 0, 1, "1-01 模块1/4"},   {1, {20, 0, 40, 15}, 0, 2, "1-01 模块2/4"},
      {2, {20, 15, 40, 30}, 0, 3, "1-01 模块3/4"}, {3, {0, 15, 20, 30}, 0, 4, "1-01 模块4/4"},
      {4, {40, 0, 50, 15}, 1, 1, "1-02 模块1/2"},  {5, {40, 15, 50, 30}, 1, 2, "1-02 模块2/2"},
      {6, {0, 0, 20, 15}, 0, 1, "1-01 模块1/4"},   {-1, {40, 15, 50, 30}, 1, 2, "1-02 模块2/2"},
  };
  for (const Case& c : cases) {
    const CWalkUnit unit = WalkUnitAt(plan, 0, true, 20, 15, c.nStep);
    EXPECT_EQ(unit.m_rcLit, c.rc) << c.nStep;
    EXPECT_EQ(unit.m_nChain, c.nChain) << c.nStep;
    EXPECT_EQ(unit.m_nModule, c.nModule) << c.nStep;
    EXPECT_EQ(WalkUnitText(plan, unit), c.szText) << c.nStep;
  }
  const CWalkUnit cabinet = WalkUnitAt(plan, 0, false, 20, 15, 1);
  EXPECT_EQ(cabinet.m_rcLit, (RECT{40, 0, 50, 30}));
  EXPECT_EQ(WalkUnitText(plan, cabinet), "1-02");
  const CPortPlan empty = PlanPorts(MakeWallGrid(0, 0, 40, 30), map);
  EXPECT_EQ(WalkUnitAt(empty, 0, false, 20, 15, 3).m_nChain, -1);
}

TEST(MapWalk, StepsOnTheClockPausesAndSteps) {
  CMapWalk walk;
  EXPECT_FALSE(walk.IsActive());
  EXPECT_FALSE(walk.Tick(5000, 1000, 4)); // stopped: nothing steps
  struct Action {
    char op; // s start/pause, t tick, n next, p prev, x stop
    DWORD dwNow;
    bool bChanged; // for ticks
    int nStep;
    bool bRunning;
  } const script[] = {
      {'s', 1000, false, 0, true},   {'t', 1999, false, 0, true},  {'t', 2000, true, 1, true},
      {'t', 2500, false, 1, true},   {'t', 3000, true, 2, true},   {'t', 4000, true, 3, true},
      {'t', 5000, true, 0, true},    {'s', 5100, false, 0, false}, {'t', 9000, false, 0, false},
      {'n', 9100, false, 1, false},  {'n', 9200, false, 2, false}, {'p', 9300, false, 1, false},
      {'p', 9400, false, 0, false},  {'p', 9500, false, 3, false}, {'s', 9600, false, 3, true},
      {'t', 10599, false, 3, true},  {'t', 10600, true, 0, true},  {'x', 10700, false, 0, false},
      {'p', 10800, false, 3, false},
  };
  for (const Action& a : script) {
    bool bChanged = false;
    switch (a.op) {
    case 's':
      walk.StartPause(a.dwNow);
      break;
    case 't':
      bChanged = walk.Tick(a.dwNow, 1000, 4);
      break;
    case 'n':
      walk.Next(a.dwNow, 4);
      break;
    case 'p':
      walk.Prev(a.dwNow, 4);
      break;
    case 'x':
      walk.Stop();
      break;
    default:
      break;
    }
    EXPECT_EQ(bChanged, a.bChanged) << a.op << " at " << a.dwNow;
    EXPECT_EQ(walk.Step(), a.nStep) << a.op << " at " << a.dwNow;
    EXPECT_EQ(walk.IsRunning(), a.bRunning) << a.op << " at " << a.dwNow;
  }
  EXPECT_TRUE(walk.IsPaused());
  // The counter's wrap: a step 1000 ms after 0xFFFFFF00.
  CMapWalk wrap;
  wrap.StartPause(0xFFFFFF00u);
  EXPECT_FALSE(wrap.Tick(0xFFFFFF00u + 999u, 1000, 4));
  EXPECT_TRUE(wrap.Tick(0xFFFFFF00u + 1000u, 1000, 4));
}

// The "Map" section: read through the same range rules as the original
// keys, written after them, and unknown keys of the file kept.
TEST(MapSettings, SectionLoadsSavesAndKeepsOldFilesAsTheyWere) {
  test::CTempDir dir;
  const auto path = dir / "glowbench.ini";
  const std::string strOld = "[Module]\r\nModuleHeight=20\r\nBoxWidth=96\r\n[App]\r\nLeft=10\r\n";
  test::WriteBytes(path, strOld);
  CLedSettings s(path.string().c_str());
  s.Load();
  EXPECT_EQ(s.m_nModuleHeight, 20);
  EXPECT_EQ(s.m_nBoxWidth, 96);
  const CMapSettings defaults;
  EXPECT_EQ(s.m_map.m_nOrder, defaults.m_nOrder);
  EXPECT_EQ(s.m_map.m_nPortPixels, 655360);
  EXPECT_EQ(s.m_map.m_nWalkInterval, 1000);

  struct Case {
    const char* szKey;
    const char* szValue;
    int CMapSettings::*pn;
    int nExpected;
  } const cases[] = {
      {"Order", "15", &CMapSettings::m_nOrder, 15},
      {"Order", "16", &CMapSettings::m_nOrder, 0},
      {"Order", "-1", &CMapSettings::m_nOrder, 0},
      {"PortByCount", "1", &CMapSettings::m_nPortByCount, 1},
      {"PortByCount", "2", &CMapSettings::m_nPortByCount, 0},
      {"PortBoxes", "0", &CMapSettings::m_nPortBoxes, 16},
      {"PortBoxes", "65535", &CMapSettings::m_nPortBoxes, 65535},
      {"PortPixels", "650000", &CMapSettings::m_nPortPixels, 650000},
      {"PortPixels", "0", &CMapSettings::m_nPortPixels, 655360},
      {"FrameRate", "1001", &CMapSettings::m_nFrameRate, 60},
      {"BitDepth", "10", &CMapSettings::m_nBitDepth, 10},
      {"BitDepth", "17", &CMapSettings::m_nBitDepth, 8},
      {"WalkInterval", "99", &CMapSettings::m_nWalkInterval, 1000},
      {"WalkInterval", "100", &CMapSettings::m_nWalkInterval, 100},
      {"WalkInterval", "10000", &CMapSettings::m_nWalkInterval, 10000},
      {"WalkInterval", "10001", &CMapSettings::m_nWalkInterval, 1000},
      {"WalkModule", "1", &CMapSettings::m_nWalkModule, 1},
      {"WalkColorG", "256", &CMapSettings::m_nWalkGreen, 255},
      {"WalkColorB", "7", &CMapSettings::m_nWalkBlue, 7},
  };
  for (const Case& c : cases) {
    CIniDocument doc(std::string("[Map]\nExtra=abc\n") + c.szKey + "=" + c.szValue + "\n");
    CMapSettings map;
    LoadMapSettings(doc, map);
    EXPECT_EQ(map.*c.pn, c.nExpected) << c.szKey << "=" << c.szValue;
  }

  // Save keeps the old keys' values, adds the section, and keeps a key the
  // program does not know.
  test::WriteBytes(path, strOld + "[Map]\r\nNotOurs=5\r\n");
  CLedSettings t(path.string().c_str());
  t.Load();
  t.m_map.m_nOrder = 11;
  t.m_map.m_nWalkBlue = 0;
  t.Save();
  const std::string strSaved = test::ReadBytes(path);
  EXPECT_NE(strSaved.find("NotOurs=5"), std::string::npos);
  EXPECT_NE(strSaved.find("Order=11"), std::string::npos);
  EXPECT_NE(strSaved.find("ModuleHeight=20"), std::string::npos);
  CLedSettings u(path.string().c_str());
  u.Load();
  EXPECT_EQ(u.m_map.m_nOrder, 11);
  EXPECT_EQ(u.m_map.m_nWalkBlue, 0);
  EXPECT_EQ(u.m_map.m_nWalkRed, 255);
  EXPECT_EQ(u.m_nModuleHeight, 20);
  EXPECT_EQ(u.m_nBoxWidth, 96);
  EXPECT_EQ(u.m_nLeft, 10);
}

TEST(MapPattern, OrderIconsAreAllDifferent) {
  std::vector<test::CImage> icons;
  for (int n = 0; n < kMapOrderCount; ++n) {
    CBackBuffer buffer;
    ASSERT_EQ(buffer.Create(nullptr, 32, 32), 1);
    RenderMapOrderIcon(buffer, n);
    icons.push_back(test::ImageOf(*buffer.GetBitmap()));
    // The red start square sits on the first cell's centre.
    const CCabinetCell first = ChainSequence(n, 3, 3).front();
    const int x = 1 + first.nCol * 10 + 5;
    const int y = 1 + first.nRow * 10 + 5;
    EXPECT_EQ(buffer.GetMemDC()->GetPixel(x, y), MakeRgb(220, 0, 0)) << n;
  }
  for (int a = 0; a < kMapOrderCount; ++a) {
    for (int b = a + 1; b < kMapOrderCount; ++b) {
      EXPECT_NE(icons[a].m_pixels, icons[b].m_pixels) << a << " and " << b;
    }
  }
}

} // namespace
} // namespace gb
