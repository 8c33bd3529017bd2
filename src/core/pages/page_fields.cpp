#include "core/pages/page_fields.h"

#include <algorithm>
#include <climits>
#include <numeric>

#include "core/pages/dlg_item_int.h"
#include "core/pages/map_settings.h"

namespace gb {

namespace {

constexpr int kPageGray = 131;
constexpr int kPageGrid = 132;
constexpr int kPageColor = 133;
constexpr int kPageMap = 150;
constexpr int kPageMore = 160;
// The more-patterns tab's edits: 2220 + 2i for entry i of PatternNumbers().
constexpr int kMoreNumberFirst = 2220;

constexpr CNumberField Signed(int nPage, int nId) {
  return CNumberField{nPage, nId, EFieldRule::kSigned, INT_MIN, INT_MAX, 0};
}
constexpr CNumberField Fallback(int nPage, int nId, int nLow, int nHigh, int nFallback) {
  return CNumberField{nPage, nId, EFieldRule::kFallback, nLow, nHigh, nFallback};
}
constexpr CNumberField Clamp(int nPage, int nId, int nLow, int nHigh) {
  return CNumberField{nPage, nId, EFieldRule::kClamp, nLow, nHigh, 0};
}

// The module page's four edits are read-only (only their up-downs change
// them), so they are not typed into and have no entry.
const std::vector<CNumberField>& Fields() {
  static const std::vector<CNumberField> fields = [] {
    std::vector<CNumberField> v = {
        Signed(kPageGray, 1019), // gray level: any number
        Signed(kPageGray, 1017), // change interval: any number
        Signed(kPageGrid, 1026), // step interval: any number
        Fallback(kPageGrid, 1028, 4, 1024, 16),
        Fallback(kPageColor, 1028, 2, 512, 16),
        Clamp(kPageMap, 2104, 1, kMapPortBoxesMax),
        Clamp(kPageMap, 2107, 1, kMapPortPixelsMax),
        Clamp(kPageMap, 2108, 1, kMapFrameRateMax),
        Clamp(kPageMap, 2109, 1, kMapBitDepthMax),
        Clamp(kPageMap, 2119, kMapWalkIntervalMin, kMapWalkIntervalMax),
    };
    int nId = kMoreNumberFirst;
    for (const CPatternNumber& n : PatternNumbers()) {
      v.push_back(Clamp(kPageMore, nId, n.nLow, n.nHigh));
      nId += 2;
    }
    return v;
  }();
  return fields;
}

} // namespace

std::span<const CNumberField> NumberFields() noexcept {
  return Fields();
}

const CNumberField* FindNumberField(int nPage, int nId) noexcept {
  for (const CNumberField& f : Fields()) {
    if (f.nPage == nPage && f.nId == nId) {
      return &f;
    }
  }
  return nullptr;
}

int FieldValueWhileTyping(const CNumberField& field, std::string_view text, int nInUse) noexcept {
  switch (field.rule) {
  case EFieldRule::kSigned:
    return ReadDlgItemIntSigned(text);
  case EFieldRule::kFallback:
    return DlgItemIntInRange(text, field.nLow, field.nHigh, field.nFallback);
  case EFieldRule::kClamp:
    return DlgItemIntInRange(text, field.nLow, field.nHigh, nInUse);
  }
  return nInUse;
}

CFieldCommit CommitField(const CNumberField& field, std::string_view text, int nInUse) {
  int nValue = nInUse;
  switch (field.rule) {
  case EFieldRule::kSigned:
  case EFieldRule::kFallback:
    // The value in use is what the last change stored; the commit only shows it.
    break;
  case EFieldRule::kClamp: {
    const DlgItemInt signedReading = ReadDlgItemInt(text, true);
    if (signedReading.bTranslated) {
      nValue = std::clamp(static_cast<int>(signedReading.nValue), field.nLow, field.nHigh);
    } else {
      // A number beyond every int goes to the nearer end of the range; text
      // that does not start with a number keeps the value in use.
      std::size_t i = text.find_first_not_of(" \t\n\r\v\f");
      const bool bNegative = i != std::string_view::npos && text[i] == '-';
      if (i != std::string_view::npos && (text[i] == '-' || text[i] == '+')) {
        ++i;
      }
      if (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        nValue = bNegative ? field.nLow : field.nHigh;
      }
    }
    break;
  }
  }
  return CFieldCommit{nValue, std::to_string(nValue)};
}

// ---- The aging dialog ------------------------------------------------------

std::optional<CAgingInputError> CheckAgingInput(const CAgingInput& input, ELanguage language) {
  const auto Reads = [](const std::string& str, int nLow, int nHigh) {
    const DlgItemInt r = ReadDlgItemInt(str, true);
    const int n = static_cast<int>(r.nValue);
    return r.bTranslated && nLow <= n && n <= nHigh;
  };
  for (int i = 0; i < kAgingSlots; ++i) {
    if (!Reads(input.astrSeconds[i], 1, kMaxAgingStepSeconds)) {
      return CAgingInputError{
          i, UiFormat(language, "第%d步的时间须为 %d 到 %d 秒。", i + 1, 1, kMaxAgingStepSeconds)};
    }
  }
  if (!Reads(input.strTotalMinutes, 0, kMaxAgingTotalMinutes)) {
    return CAgingInputError{kAgingTotalField, UiFormat(language, "总时长须为 %d 到 %d 分钟。", 0,
                                                       kMaxAgingTotalMinutes)};
  }
  return std::nullopt;
}

bool ApplyAgingInput(const CAgingInput& input, CPatternSettings& s) {
  if (CheckAgingInput(input)) {
    return false;
  }
  for (int i = 0; i < kAgingSlots; ++i) {
    AgingPatternSlot(s, i) = std::clamp(input.anPatterns[i], 0, kPatternCount);
    AgingSecondsSlot(s, i) = ReadDlgItemIntSigned(input.astrSeconds[i]);
  }
  s.m_nAgingTotalMinutes = ReadDlgItemIntSigned(input.strTotalMinutes);
  return true;
}

CAgingInput AgingInputFrom(const CPatternSettings& s) {
  CAgingInput input;
  for (int i = 0; i < kAgingSlots; ++i) {
    input.anPatterns[i] = AgingPatternSlot(s, i);
    input.astrSeconds[i] = std::to_string(AgingSecondsSlot(s, i));
  }
  input.strTotalMinutes = std::to_string(s.m_nAgingTotalMinutes);
  return input;
}

// ---- Tab order -------------------------------------------------------------

std::vector<int> LayoutTabOrder(std::span<const RECT> rects) {
  std::vector<int> order(rects.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return rects[static_cast<std::size_t>(a)].top < rects[static_cast<std::size_t>(b)].top;
  });
  std::vector<int> result;
  result.reserve(order.size());
  std::size_t nRowStart = 0;
  while (nRowStart < order.size()) {
    const RECT& leader = rects[static_cast<std::size_t>(order[nRowStart])];
    std::size_t nRowEnd = nRowStart + 1;
    while (nRowEnd < order.size() &&
           rects[static_cast<std::size_t>(order[nRowEnd])].top < leader.bottom) {
      ++nRowEnd;
    }
    std::vector<int> row(order.begin() + static_cast<std::ptrdiff_t>(nRowStart),
                         order.begin() + static_cast<std::ptrdiff_t>(nRowEnd));
    std::stable_sort(row.begin(), row.end(), [&](int a, int b) {
      return rects[static_cast<std::size_t>(a)].left < rects[static_cast<std::size_t>(b)].left;
    });
    result.insert(result.end(), row.begin(), row.end());
    nRowStart = nRowEnd;
  }
  return result;
}

} // namespace gb
