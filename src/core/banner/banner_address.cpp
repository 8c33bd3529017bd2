#include "core/banner/banner_address.h"

#include <algorithm>
#include <cstddef>

namespace gb {

namespace {

constexpr std::string_view kResPrefix = "res://";
constexpr std::string_view kOwnBaseName = "glowbench";

[[nodiscard]] constexpr char LowerAscii(char c) noexcept {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

[[nodiscard]] bool EqualsNoCase(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

[[nodiscard]] bool StartsWithNoCase(std::string_view s, std::string_view prefix) noexcept {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

[[nodiscard]] int HexValue(char c) noexcept {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  c = LowerAscii(c);
  return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
}

// "%XX" becomes the byte; a '%' without two hex digits stays as it is.
[[nodiscard]] std::string PercentDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      const int hi = HexValue(s[i + 1]);
      const int lo = HexValue(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

[[nodiscard]] std::string_view FileNameOf(std::string_view path) noexcept {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

const CBannerPaneInfo& BannerPaneInfo(BannerPane pane) noexcept {
  for (const CBannerPaneInfo& info : kBannerPanes) {
    if (info.pane == pane) {
      return info;
    }
  }
  return kBannerPanes[0];
}

RECT BannerPaneRect(BannerPane pane, const RECT& rcPlace) noexcept {
  const CBannerPaneInfo& info = BannerPaneInfo(pane);
  RECT rc = rcPlace;
  if (info.nWidthPx > 0 && info.nHeightPx > 0) {
    rc.right = rc.left + info.nWidthPx;
    rc.bottom = rc.top + info.nHeightPx;
  }
  return rc;
}

std::string BuiltInAddress(std::string_view exePath, BannerPane pane) {
  std::string s(kResPrefix);
  s += exePath;
  s += '/';
  s += std::to_string(kHtmlResourceType);
  s += '/';
  s += std::to_string(BannerPaneInfo(pane).nPageId);
  return s;
}

std::string FallbackAddress(BannerPane pane) {
  return BuiltInAddress(kBannerExeName, pane);
}

std::string RemoteAddress(std::string_view base, BannerPane pane) {
  std::string s(base);
  s += kBannerRemotePath;
  s += BannerPaneInfo(pane).remoteId;
  return s;
}

std::string BannerServerBase(const char* pszOverride) {
  const std::string_view over = pszOverride ? std::string_view(pszOverride) : std::string_view();
  std::string_view base = kBannerServer;
  for (const std::string_view scheme :
       {std::string_view("http://"), std::string_view("https://")}) {
    if (StartsWithNoCase(over, scheme) && over.size() > scheme.size()) {
      base = over;
    }
  }
  while (base.size() > 1 && base.back() == '/') {
    base.remove_suffix(1);
  }
  return std::string(base);
}

bool IsOwnExecutable(std::string_view file, std::string_view exePath) noexcept {
  if (file.empty()) {
    return false;
  }
  if (file == exePath) {
    return true;
  }
  if (file.find_first_of("/\\:") != std::string_view::npos) {
    return false; // some other path
  }
  const std::string_view own = FileNameOf(exePath);
  return EqualsNoCase(file, kBannerExeName) || EqualsNoCase(file, kOwnBaseName) ||
         (!own.empty() && EqualsNoCase(file, own));
}

std::optional<CBannerResource> ResolveResAddress(std::string_view address,
                                                 std::string_view exePath) {
  if (!StartsWithNoCase(address, kResPrefix)) {
    return std::nullopt;
  }
  std::string_view rest = address.substr(kResPrefix.size());
  // Neither a query nor a fragment belongs to a resource.
  rest = rest.substr(0, rest.find_first_of("?#"));
  const std::size_t nameSlash = rest.rfind('/');
  if (nameSlash == std::string_view::npos || nameSlash == 0) {
    return std::nullopt;
  }
  const std::size_t typeSlash = rest.rfind('/', nameSlash - 1);
  if (typeSlash == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string file = PercentDecode(rest.substr(0, typeSlash));
  const std::string type = PercentDecode(rest.substr(typeSlash + 1, nameSlash - typeSlash - 1));
  const std::string name = PercentDecode(rest.substr(nameSlash + 1));
  if (!IsOwnExecutable(file, exePath)) {
    return std::nullopt;
  }
  for (const CBannerResource& res : kBannerResources) {
    if (EqualsNoCase(type, res.type) && EqualsNoCase(name, res.name)) {
      return res;
    }
  }
  return std::nullopt;
}

} // namespace gb
