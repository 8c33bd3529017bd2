#pragma once

// Addresses of the banner panes: the built-in pages behind the res: scheme,
// the remote pages on the advert server, and the resolution of a res:
// address to one of the program's own resources.
//
// A res: address is "res://<file>/<type>/<name>". <file> names the
// executable whose resources are meant: the running program's full path, or
// a bare file name. Only the running program is ever served, and only from
// the fixed resource table below: a res: address never reaches the disk.

#include <optional>
#include <string>
#include <string_view>

#include "core/types.h"

namespace gb {

enum class BannerPane { kTop, kBottom };

// Resource type 23 holds HTML pages (the platform's RT_HTML).
inline constexpr int kHtmlResourceType = 23;

// The advert server and the path of its banner page; the pane's id goes
// into the query.
inline constexpr std::string_view kBannerServer = "https://ads.glowbench.example";
inline constexpr std::string_view kBannerRemotePath = "/softAD.aspx?id=";
// The fixed file name that the fallback and image addresses use.
inline constexpr std::string_view kBannerExeName = "Glowbench.exe";
// A remote navigation that has not finished after this long counts as failed.
inline constexpr int kBannerRemoteTimeoutMs = 15000;

struct CBannerPaneInfo {
  BannerPane pane = BannerPane::kTop;
  int nPageId = 0;           // HTML resource of the built-in page
  std::string_view remoteId; // id of the remote page
  int nWidthPx = 0;          // fixed size of the pane; 0: the size of its place
  int nHeightPx = 0;
};

// The top pane is exactly its page's two 200 x 40 images side by side,
// whatever the dialog font makes of its place.
inline constexpr CBannerPaneInfo kBannerPanes[] = {
    {BannerPane::kTop, 142, "glowbench_top", 400, 40},
    {BannerPane::kBottom, 140, "glowbench_bottom", 0, 0},
};

[[nodiscard]] const CBannerPaneInfo& BannerPaneInfo(BannerPane pane) noexcept;

// The pane's rectangle for its place in the panel: the place's top-left
// corner, with the pane's fixed size where it has one.
[[nodiscard]] RECT BannerPaneRect(BannerPane pane, const RECT& rcPlace) noexcept;

// "res://<exePath>/23/<page>": the first navigation of a pane.
[[nodiscard]] std::string BuiltInAddress(std::string_view exePath, BannerPane pane);
// "res://Glowbench.exe/23/<page>": the built-in page after a failure.
[[nodiscard]] std::string FallbackAddress(BannerPane pane);
// "<base>/softAD.aspx?id=<remote id>".
[[nodiscard]] std::string RemoteAddress(std::string_view base, BannerPane pane);
// The server base: the override (scheme and host, maybe a port) when it is
// an http or https address, else kBannerServer. A trailing '/' is dropped.
[[nodiscard]] std::string BannerServerBase(const char* pszOverride);

// One entry of the program's own resource table.
struct CBannerResource {
  std::string_view type;     // "23" or "IMG"
  std::string_view name;     // "142", "NIMBA", ...
  std::string_view file;     // the file in the shell's compiled-in resources
  std::string_view mimeType; // what the scheme handler answers with
  friend constexpr bool operator==(const CBannerResource&, const CBannerResource&) = default;
};

// The bottom page is GBK text without a charset declaration of its own, so
// its content type names the charset.
inline constexpr CBannerResource kBannerResources[] = {
    {"23", "142", "page_142.html", "text/html"},
    {"23", "140", "page_140.html", "text/html;charset=GBK"},
    {"IMG", "NIMBA", "nimba.gif", "image/gif"},
    {"IMG", "VESTRA", "vestra.gif", "image/gif"},
};

// True when <file> of a res: address names the running program: its full
// path exactly, or a bare file name equal (ignoring ASCII case) to
// kBannerExeName, to "glowbench" or to the running program's own file name.
[[nodiscard]] bool IsOwnExecutable(std::string_view file, std::string_view exePath) noexcept;

// Resolves a whole res: address ("res://file/type/name", percent-encoded or
// not) for the running program at exePath. Type and name compare ignoring
// ASCII case, as the platform's resource names do. Empty when the address
// is malformed, names another file or an unknown resource.
[[nodiscard]] std::optional<CBannerResource> ResolveResAddress(std::string_view address,
                                                               std::string_view exePath);

} // namespace gb
