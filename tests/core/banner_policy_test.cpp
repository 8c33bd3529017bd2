#include "core/banner/banner_policy.h"

#include <gtest/gtest.h>

namespace gb {
namespace {

TEST(BannerPolicy, Schemes) {
  struct CCase {
    const char* pszScheme;
    bool bNavigate;
    bool bSubresource;
    bool bUserClickOpens;
  };
  const CCase cases[] = {
      {"res", true, true, false},          {"http", true, true, true},
      {"https", true, true, true},         {"data", false, true, false},
      {"blob", false, true, false},        {"file", false, false, false},
      {"javascript", false, false, false}, {"mailto", false, false, false},
      {"ftp", false, false, false},        {"about", false, false, false},
      {"qrc", false, false, false},        {"HTTP", false, false, false},
      {"", false, false, false},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.pszScheme);
    EXPECT_EQ(IsPaneNavigationAllowed(c.pszScheme), c.bNavigate);
    EXPECT_EQ(IsSubresourceAllowed(c.pszScheme), c.bSubresource);
    EXPECT_EQ(NewWindowVerdict(true, c.pszScheme) == BannerNewWindow::kOpenInSystemBrowser,
              c.bUserClickOpens);
    // A window the page opens by itself is refused whatever its address.
    EXPECT_EQ(NewWindowVerdict(false, c.pszScheme), BannerNewWindow::kRefuse);
  }
}

} // namespace
} // namespace gb
