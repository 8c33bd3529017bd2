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

int BlanksToColumn(int nWidthPx, int nColumnPx, int nBlankPx) noexcept {
  if (nBlankPx <= 0 || nWidthPx >= nColumnPx) {
    return 1;
  }
  return std::max(1, (nColumnPx - nWidthPx + nBlankPx / 2) / nBlankPx);
}

std::string AlignColumns(std::string_view text,
                         const std::function<int(std::string_view)>& widthOf) {
  std::vector<std::string_view> lines;
  for (std::size_t nStart = 0; nStart <= text.size();) {
    const std::size_t nEnd = std::min(text.find('\n', nStart), text.size());
    lines.push_back(text.substr(nStart, nEnd - nStart));
    nStart = nEnd + 1;
  }
  int nWidest = 0;
  for (const std::string_view line : lines) {
    const std::size_t nTab = line.find('\t');
    if (nTab != std::string_view::npos) {
      nWidest = std::max(nWidest, widthOf(line.substr(0, nTab)));
    }
  }
  const int nColumn = nWidest + kColumnGapPx;
  const int nBlank = widthOf(" ");
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const std::size_t nTab = line.find('\t');
    if (nTab == std::string_view::npos) {
      out += line;
    } else {
      const std::string_view first = line.substr(0, nTab);
      out += first;
      out.append(static_cast<std::size_t>(BlanksToColumn(widthOf(first), nColumn, nBlank)), ' ');
      out += line.substr(nTab + 1);
    }
    if (i + 1 < lines.size()) {
      out += '\n';
    }
  }
  return out;
}

} // namespace gb
