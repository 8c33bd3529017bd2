#include "core/banner/banner_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "core/banner/banner_state.h"
#include "core/settings/ini_document.h"

namespace gb {
namespace {

TEST(BannerSettingsTest, RemoteKeyTakesItsDefaultRangeAndOutOfRangeValue) {
  struct CCase {
    const char* szText;
    int bRemote;
  };
  const CCase kCases[] = {
      {"", 1},                     // no file: the remote pages, as before the key
      {"[Banner]\n", 1},           // no key
      {"[Banner]\nRemote=0\n", 0}, // the built-in pages only
      {"[Banner]\nRemote=1\n", 1},
      {"[Banner]\nRemote=2\n", 1},   // out of range: the default
      {"[Banner]\nRemote=-1\n", 1},  // negative: out of range
      {"[Banner]\nRemote=off\n", 0}, // no digits read as 0, as every key of the file
      {"[Remote]\nRemote=0\n", 1},   // another section's key of that name
  };
  for (const CCase& c : kCases) {
    CBannerSettings banner;
    banner.m_bRemote = 7;
    LoadIniKeys(CIniDocument(c.szText), BannerIniKeys(), banner);
    EXPECT_EQ(banner.m_bRemote, c.bRemote) << c.szText;
  }
}

TEST(BannerSettingsTest, SavedValueReadsBack) {
  for (const int bRemote : {0, 1}) {
    CIniDocument document{std::string()};
    SaveIniKeys(document, BannerIniKeys(), CBannerSettings{bRemote});
    CBannerSettings back{1 - bRemote};
    LoadIniKeys(CIniDocument(document.Text()), BannerIniKeys(), back);
    EXPECT_EQ(back.m_bRemote, bRemote);
  }
}

// With the remote pages off, no event ever asks for the remote page; on, the
// built-in page's completion does, as before the setting.
TEST(BannerSettingsTest, RemoteOffNeverNavigatesToTheServer) {
  const BannerEvent kEvents[] = {BannerEvent::kDocumentComplete, BannerEvent::kNavigateError,
                                 BannerEvent::kRendererBusy, BannerEvent::kRendererGone};
  int nState = InitialBannerState(CBannerSettings{0});
  for (int nRound = 0; nRound < 3; ++nRound) {
    for (const BannerEvent event : kEvents) {
      const CBannerStep step = BannerStep(nState, event);
      EXPECT_NE(step.navigate, BannerNavigation::kRemote) << static_cast<int>(event);
      nState = step.nNextState;
    }
  }
  EXPECT_EQ(
      BannerStep(InitialBannerState(CBannerSettings{1}), BannerEvent::kDocumentComplete).navigate,
      BannerNavigation::kRemote);
}

} // namespace
} // namespace gb
