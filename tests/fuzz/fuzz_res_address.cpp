// Any text as a res: address that a banner page asks for. Resolving it must
// not crash, must give one of the program's own resources or nothing, and
// may give something only for an address that names the running program:
// its full path exactly or a bare file name, never another path.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/banner/banner_address.h"
#include "fuzz_check.h"

namespace {

constexpr std::string_view kExePath = "/opt/tools/glowbench";

[[nodiscard]] char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

[[nodiscard]] int Hex(char c) {
  c = Lower(c);
  if (c >= '0' && c <= '9')
    return c - '0';
  return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
}

[[nodiscard]] std::string Decoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && Hex(s[i + 1]) >= 0 && Hex(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(Hex(s[i + 1]) * 16 + Hex(s[i + 2])));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  const std::string_view address(reinterpret_cast<const char*>(pData), nSize);
  const auto resolved = gb::ResolveResAddress(address, kExePath);
  if (!resolved)
    return 0;

  GB_FUZZ_CHECK(std::find(std::begin(gb::kBannerResources), std::end(gb::kBannerResources),
                          *resolved) != std::end(gb::kBannerResources));
  GB_FUZZ_CHECK(address.size() >= 6);
  std::string strScheme(address.substr(0, 6));
  std::transform(strScheme.begin(), strScheme.end(), strScheme.begin(), Lower);
  GB_FUZZ_CHECK(strScheme == "res://");

  // The file part: everything before the type and the name.
  std::string_view rest = address.substr(6);
  rest = rest.substr(0, rest.find_first_of("?#"));
  const std::size_t nName = rest.rfind('/');
  GB_FUZZ_CHECK(nName != std::string_view::npos && nName > 0);
  const std::size_t nType = rest.rfind('/', nName - 1);
  GB_FUZZ_CHECK(nType != std::string_view::npos);
  const std::string strFile = Decoded(rest.substr(0, nType));
  GB_FUZZ_CHECK(strFile == kExePath || strFile.find_first_of("/\\:") == std::string::npos);
  GB_FUZZ_CHECK(!strFile.empty());
  return 0;
}
