#include "core/pages/gray_pattern.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "core/raster/back_buffer.h"
#include "core/raster/gdi_objects.h"
#include "core/settings/led_settings.h"

namespace gb {

namespace {

struct CGrayChannels {
  int m_nRed = 0;
  int m_nGreen = 0;
  int m_nBlue = 0;
};

[[nodiscard]] CGrayChannels ChannelsOf(const CGrayPatternParams& params) noexcept {
  return CGrayChannels{params.m_bRed != 0 ? params.m_nLevel : 0,
                       params.m_bGreen != 0 ? params.m_nLevel : 0,
                       params.m_bBlue != 0 ? params.m_nLevel : 0};
}

} // namespace

COLORREF GrayFillColor(const CGrayPatternParams& params) noexcept {
  const CGrayChannels ch = ChannelsOf(params);
  return MakeRgb(static_cast<std::uint32_t>(ch.m_nRed), static_cast<std::uint32_t>(ch.m_nGreen),
                 static_cast<std::uint32_t>(ch.m_nBlue));
}

CGrayPatternParams GrayPatternParams(const CLedSettings& settings, int nWidth, int nHeight,
                                     int nLevel) noexcept {
  CGrayPatternParams params;
  params.m_nWidth = nWidth;
  params.m_nHeight = nHeight;
  params.m_nLevel = nLevel;
  params.m_bRed = settings.m_bGrayRed;
  params.m_bGreen = settings.m_bGrayGreen;
  params.m_bBlue = settings.m_bGrayBlue;
  params.m_crLabelBox = settings.m_crModuleBg;
  return params;
}

void RenderGrayPattern(CBackBuffer& buffer, const CGrayPatternParams& params) noexcept {
  CDC* pDC = buffer.GetMemDC();
  if (pDC == nullptr) {
    return;
  }
  const RECT rc{0, 0, params.m_nWidth, params.m_nHeight};
  pDC->FillRect(rc, CBrush::Solid(GrayFillColor(params)));

  const COLORREF crOldBk = pDC->SetBkColor(params.m_crLabelBox);
  const COLORREF crOldText = pDC->SetTextColor(MakeRgb(0, 0, 0));
  const int nOldMode = pDC->SetBkMode(kOpaque);
  const int nOldScale = pDC->SetTextScale(CDC::kDefaultTextScale);
  const EFontFace oldFace = pDC->SetTextFace(EFontFace::kStandard);

  // Three values of at most 11 characters each and two commas.
  char szLabel[40] = {};
  const CGrayChannels ch = ChannelsOf(params);
  const int nLength =
      std::snprintf(szLabel, sizeof szLabel, "%d,%d,%d", ch.m_nRed, ch.m_nGreen, ch.m_nBlue);
  if (nLength > 0) {
    pDC->DrawTextCentered(std::string_view(szLabel, static_cast<std::size_t>(nLength)), rc);
  }
  pDC->SetTextFace(oldFace);
  pDC->SetTextScale(nOldScale);
  pDC->SetBkMode(nOldMode);
  pDC->SetTextColor(crOldText);
  pDC->SetBkColor(crOldBk);
}

} // namespace gb
