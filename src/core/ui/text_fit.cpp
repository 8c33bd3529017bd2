#include "core/ui/text_fit.h"

#include <algorithm>
#include <numeric>

namespace gb {

namespace {

[[nodiscard]] bool SameRow(const RECT& a, const RECT& b) noexcept {
  return a.top < b.bottom && b.top < a.bottom;
}

} // namespace

std::vector<RECT> FitTexts(std::span<const CFitItem> items) {
  const std::size_t n = items.size();
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const RECT& ra = items[a].rc;
    const RECT& rb = items[b].rc;
    return ra.left != rb.left ? ra.left < rb.left : ra.Width() < rb.Width();
  });
  const auto sameColumn = [&](std::size_t a, std::size_t b) {
    return items[a].rc.left == items[b].rc.left && items[a].rc.Width() == items[b].rc.Width();
  };
  std::vector<RECT> out(n);
  std::vector<bool> placed(n, false);
  // Columns (controls of one left edge and width: the edits under each
  // other) in order of their template left edge: every control of one
  // column gets the largest place any of them needs.
  for (std::size_t nFirst = 0; nFirst < n;) {
    std::size_t nLast = nFirst;
    while (nLast < n && sameColumn(order[nLast], order[nFirst]))
      ++nLast;
    int nLeft = items[order[nFirst]].rc.left;
    for (std::size_t k = nFirst; k < nLast; ++k) {
      const RECT& rc = items[order[k]].rc;
      for (std::size_t j = 0; j < n; ++j) {
        if (!placed[j] || !SameRow(items[j].rc, rc))
          continue;
        const RECT& before = items[j].rc;
        if (rc.right > before.right) {
          // After it (touching it, or a pixel over it where the template's
          // units rounded so): clear of its new right edge, keeping its gap
          // up to kFitGapPx.
          const int nGap = std::clamp(rc.left - before.right, 0, kFitGapPx);
          nLeft = std::max(nLeft, out[j].right + nGap);
        } else {
          // On it (an up-down on its edit): move as it moved.
          nLeft = std::max(nLeft, rc.left + (out[j].left - before.left));
        }
      }
    }
    for (std::size_t k = nFirst; k < nLast; ++k) {
      const CFitItem& item = items[order[k]];
      const int nWidth = std::max(item.rc.Width(), item.nNeedWidth);
      out[order[k]] = RECT{nLeft, item.rc.top, nLeft + nWidth, item.rc.bottom};
    }
    for (std::size_t k = nFirst; k < nLast; ++k)
      placed[order[k]] = true;
    nFirst = nLast;
  }
  return out;
}

int RightmostEdge(std::span<const RECT> rects) noexcept {
  int nRight = 0;
  for (const RECT& rc : rects)
    nRight = std::max(nRight, static_cast<int>(rc.right));
  return nRight;
}

} // namespace gb
