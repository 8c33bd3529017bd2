// The back buffer's life cycle (Create, Release, re-Create) and the drawing
// state its context keeps between renders.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "core/raster/back_buffer.h"
#include "core/raster/bitmap.h"
#include "core/raster/dc.h"
#include "core/raster/gdi_objects.h"
#include "core/raster/pixel_memory.h"

namespace gb {
namespace {

constexpr COLORREF kMarker = MakeRgb(1, 2, 3);
constexpr CPen kRedDots{PenStyle::kDot, MakeRgb(255, 0, 0)};

void ExpectFreshState(const CDC& dc) {
  EXPECT_EQ(dc.GetBkColor(), MakeRgb(255, 255, 255));
  EXPECT_EQ(dc.GetTextColor(), MakeRgb(0, 0, 0));
  EXPECT_EQ(dc.GetBkMode(), kOpaque);
  EXPECT_EQ(dc.GetPen(), &kBlackPen);
  EXPECT_EQ(dc.GetTextScale(), CDC::kDefaultTextScale);
}

void ChangeState(CDC& dc) {
  dc.SetBkColor(MakeRgb(9, 8, 7));
  dc.SetTextColor(MakeRgb(200, 100, 50));
  dc.SetBkMode(kTransparent);
  dc.SelectPen(&kRedDots);
  dc.SetTextScale(3);
}

TEST(RasterBackBuffer, EmptyUntilCreated) {
  CBackBuffer buffer;
  EXPECT_EQ(buffer.GetMemDC(), nullptr);
  EXPECT_EQ(buffer.GetBitmap(), nullptr);
  EXPECT_EQ(*buffer.GetRect(), (RECT{0, 0, 0, 0}));
  EXPECT_EQ(buffer.Release(), 1);
}

TEST(RasterBackBuffer, CreateMakesASurfaceWithAFreshContext) {
  CBackBuffer buffer;
  ASSERT_EQ(buffer.Create(nullptr, 5, 3), 1);
  EXPECT_EQ(*buffer.GetRect(), (RECT{0, 0, 5, 3}));
  ASSERT_NE(buffer.GetBitmap(), nullptr);
  EXPECT_EQ(buffer.GetBitmap()->Width(), 5);
  EXPECT_EQ(buffer.GetBitmap()->Height(), 3);
  ASSERT_NE(buffer.GetMemDC(), nullptr);
  EXPECT_EQ(buffer.GetMemDC()->GetSurface(), buffer.GetBitmap());
  ExpectFreshState(*buffer.GetMemDC());
}

TEST(RasterBackBuffer, NonPositiveSizeKeepsSurfaceRectPixelsAndState) {
  const int kBadSizes[][2] = {{0, 4}, {4, 0}, {0, 0}, {-1, 4}, {4, -1}, {-5, -5}};
  for (const auto& size : kBadSizes) {
    SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
    CBackBuffer buffer;
    ASSERT_EQ(buffer.Create(nullptr, 6, 2), 1);
    CDC* pDC = buffer.GetMemDC();
    const CBitmap* pBmp = buffer.GetBitmap();
    ChangeState(*pDC);
    pDC->SetPixel(5, 1, kMarker);

    EXPECT_EQ(buffer.Create(nullptr, size[0], size[1]), 0);
    EXPECT_EQ(*buffer.GetRect(), (RECT{0, 0, 6, 2}));
    EXPECT_EQ(buffer.GetMemDC(), pDC);
    EXPECT_EQ(buffer.GetBitmap(), pBmp);
    EXPECT_EQ(pDC->GetPixel(5, 1), kMarker);
    EXPECT_EQ(pDC->GetBkColor(), MakeRgb(9, 8, 7));
    EXPECT_EQ(pDC->GetBkMode(), kTransparent);
    EXPECT_EQ(pDC->GetPen(), &kRedDots);
  }
  CBackBuffer empty;
  EXPECT_EQ(empty.Create(nullptr, 0, 7), 0);
  EXPECT_EQ(empty.GetMemDC(), nullptr);
  EXPECT_EQ(*empty.GetRect(), (RECT{0, 0, 0, 0}));
}

TEST(RasterBackBuffer, ReleaseEmptiesButKeepsTheRectAndIsHarmlessTwice) {
  CBackBuffer buffer;
  ASSERT_EQ(buffer.Create(nullptr, 4, 4), 1);
  EXPECT_EQ(buffer.Release(), 1);
  EXPECT_EQ(buffer.GetMemDC(), nullptr);
  EXPECT_EQ(buffer.GetBitmap(), nullptr);
  EXPECT_EQ(*buffer.GetRect(), (RECT{0, 0, 4, 4}));
  EXPECT_EQ(buffer.Release(), 1);
  EXPECT_EQ(buffer.GetMemDC(), nullptr);
}

TEST(RasterBackBuffer, StatePersistsUntilTheSurfaceIsRecreated) {
  CBackBuffer buffer;
  ASSERT_EQ(buffer.Create(nullptr, 6, 1), 1);
  CDC& dc = *buffer.GetMemDC();
  ChangeState(dc);
  // Drawing does not disturb the state ...
  dc.DrawTextCentered("7", *buffer.GetRect());
  dc.FillRect(*buffer.GetRect(), kWhiteBrush);
  dc.MoveTo(0, 0);
  dc.LineTo(6, 0);
  EXPECT_EQ(dc.GetBkColor(), MakeRgb(9, 8, 7));
  EXPECT_EQ(dc.GetTextColor(), MakeRgb(200, 100, 50));
  EXPECT_EQ(dc.GetBkMode(), kTransparent);
  EXPECT_EQ(dc.GetPen(), &kRedDots);
  EXPECT_EQ(dc.GetTextScale(), 3);
  // ... and the transparent mode it holds keeps the dotted gaps white.
  EXPECT_EQ(dc.GetPixel(3, 0), MakeRgb(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(2, 0), MakeRgb(255, 0, 0));

  ASSERT_EQ(buffer.Create(nullptr, 6, 1), 1);
  ExpectFreshState(*buffer.GetMemDC());
  buffer.Release();
  ASSERT_EQ(buffer.Create(nullptr, 2, 2), 1);
  ExpectFreshState(*buffer.GetMemDC());
}

TEST(RasterBackBuffer, ContextRefusesInvalidSettings) {
  CBackBuffer buffer;
  ASSERT_EQ(buffer.Create(nullptr, 1, 1), 1);
  CDC& dc = *buffer.GetMemDC();
  EXPECT_EQ(dc.SetBkMode(0), 0);
  EXPECT_EQ(dc.SetBkMode(3), 0);
  EXPECT_EQ(dc.GetBkMode(), kOpaque);
  EXPECT_EQ(dc.SetBkMode(kTransparent), kOpaque);
  EXPECT_EQ(dc.SelectPen(nullptr), nullptr);
  EXPECT_EQ(dc.GetPen(), &kBlackPen);
  EXPECT_EQ(dc.SelectPen(&kRedDots), &kBlackPen);
  EXPECT_EQ(dc.SetTextScale(0), 0);
  EXPECT_EQ(dc.SetTextScale(CDC::kMaxTextScale + 1), 0);
  EXPECT_EQ(dc.GetTextScale(), CDC::kDefaultTextScale);
}

TEST(RasterBackBuffer, PixelsOutsideTheSurfaceReadInvalidAndIgnoreWrites) {
  CBackBuffer buffer;
  ASSERT_EQ(buffer.Create(nullptr, 3, 2), 1);
  CDC& dc = *buffer.GetMemDC();
  const POINT kOutside[] = {{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {INT32_MIN, INT32_MAX}};
  for (const POINT& pt : kOutside) {
    dc.SetPixel(pt.x, pt.y, kMarker);
    EXPECT_EQ(dc.GetPixel(pt.x, pt.y), kInvalidColor);
  }
  dc.SetPixel(2, 1, kMarker);
  EXPECT_EQ(dc.GetPixel(2, 1), kMarker);
  EXPECT_EQ(buffer.GetBitmap()->Row(1)[2], PixelFromColor(kMarker));
}

// A pixel source that hands out its own memory (or refuses) and records the
// calls, standing in for a shell's shared memory.
class CRecordingMemory : public IPixelMemory {
public:
  explicit CRecordingMemory(bool bRefuse) : m_bRefuse(bRefuse) {}
  std::uint32_t* Allocate(int nWidth, int nHeight) override {
    ++m_nAllocations;
    if (m_bRefuse) {
      return nullptr;
    }
    m_blocks.emplace_back(static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight));
    return m_blocks.back().data();
  }
  void Free(std::uint32_t* pBits) override { m_freed.push_back(pBits); }

  bool m_bRefuse;
  int m_nAllocations = 0;
  std::vector<std::vector<std::uint32_t>> m_blocks;
  std::vector<std::uint32_t*> m_freed;
};

TEST(RasterBackBuffer, SurfacesComeFromThePixelSourceAndGoBackToIt) {
  CRecordingMemory memory(false);
  {
    CBackBuffer buffer(&memory);
    ASSERT_EQ(buffer.Create(nullptr, 4, 3), 1);
    EXPECT_EQ(buffer.GetBitmap()->Bits(), memory.m_blocks.at(0).data());
    ASSERT_EQ(buffer.Create(nullptr, 2, 2), 1);
    ASSERT_EQ(memory.m_freed.size(), 1u);
    EXPECT_EQ(memory.m_freed[0], memory.m_blocks[0].data());
    EXPECT_EQ(buffer.GetBitmap()->Bits(), memory.m_blocks.at(1).data());
  }
  ASSERT_EQ(memory.m_freed.size(), 2u);
  EXPECT_EQ(memory.m_freed[1], memory.m_blocks[1].data());
}

TEST(RasterBackBuffer, RefusedPixelSourceFallsBackToTheHeap) {
  CRecordingMemory memory(true);
  CBackBuffer buffer(&memory);
  ASSERT_EQ(buffer.Create(nullptr, 4, 3), 1);
  EXPECT_EQ(memory.m_nAllocations, 1);
  buffer.GetMemDC()->SetPixel(3, 2, kMarker);
  EXPECT_EQ(buffer.GetMemDC()->GetPixel(3, 2), kMarker);
  buffer.Release();
  EXPECT_TRUE(memory.m_freed.empty());
}

TEST(RasterBackBuffer, SurfaceTooLargeToMakeLeavesTheBufferEmpty) {
  CBackBuffer buffer;
  ASSERT_EQ(buffer.Create(nullptr, 4, 4), 1);
  EXPECT_EQ(buffer.Create(nullptr, 1 << 20, 1 << 20), 0);
  EXPECT_EQ(buffer.GetMemDC(), nullptr);
  EXPECT_EQ(*buffer.GetRect(), (RECT{0, 0, 1 << 20, 1 << 20}));
}

} // namespace
} // namespace gb
