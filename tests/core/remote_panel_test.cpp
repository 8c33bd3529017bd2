#include "core/remote/remote_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace gb {
namespace {

// A panel that writes down what the commands do to it.
class CRecordingPanel final : public IRemotePanel {
public:
  explicit CRecordingPanel(bool bAgingRunning) : m_bAgingRunning(bAgingRunning) {}
  std::string m_log;

  void SelectTab(int n) override { Log("tab " + std::to_string(n)); }
  void BringMapForward() override { Log("map forward"); }
  void BringMoreForward() override { Log("more forward"); }
  void SetGrayLevel(int n) override { Log("level " + std::to_string(n)); }
  void StepGrayLevel(int n) override { Log("step " + std::to_string(n)); }
  void SetGrayChannels(int r, int g, int b) override {
    Log("channels " + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b));
  }
  void SetGrayAuto(bool b) override { Log(b ? "auto on" : "auto off"); }
  void SetLineType(int n) override { Log("line type " + std::to_string(n)); }
  void SetLinesPaused(bool b) override { Log(b ? "lines paused" : "lines running"); }
  void WalkStartPause() override { Log("walk start/pause"); }
  void WalkPrev() override { Log("walk prev"); }
  void WalkNext() override { Log("walk next"); }
  void WalkStop() override { Log("walk stop"); }
  void SelectMorePattern(int n) override { Log("pattern " + std::to_string(n)); }
  bool LoadProfile(const std::string& strName) override {
    Log("profile " + strName);
    return strName != "missing";
  }
  [[nodiscard]] bool IsAgingRunning() const override { return m_bAgingRunning; }
  void ToggleAging() override {
    m_bAgingRunning = !m_bAgingRunning;
    Log("aging button");
  }

private:
  void Log(const std::string& s) { m_log += (m_log.empty() ? "" : "; ") + s; }
  bool m_bAgingRunning;
};

struct CDispatchCase {
  const char* szPath;
  const char* szBody;
  bool bAgingRunning;
  const char* szExpected;
};

// Each command from its request, as the server hands it over, to what the
// panel is asked to do: the walk, a pattern pick and a started aging run bring their tab
// forward first, the aging button is pressed only when the run is not as
// asked, channels not named are left as they are.
TEST(RemotePanel, EachCommandReachesItsPageWithTheTabItNeeds) {
  const CDispatchCase cases[] = {
      {"tab", "{\"tab\":2}", false, "tab 2"},
      {"gray/level", "{\"level\":128}", false, "level 128"},
      {"gray/step", "{\"delta\":-16}", false, "step -16"},
      {"gray/channels", "{\"green\":true}", false, "channels -1,1,-1"},
      {"gray/channels", "{\"red\":false,\"blue\":true}", false, "channels 0,-1,1"},
      {"gray/auto", "{\"auto\":true}", false, "auto on"},
      {"lines/type", "{\"type\":\"vertical\"}", false, "line type 2"},
      {"lines/pause", "{\"paused\":false}", false, "lines running"},
      {"walk/startpause", "{}", false, "map forward; walk start/pause"},
      {"walk/prev", "{}", false, "map forward; walk prev"},
      {"walk/next", "{}", false, "map forward; walk next"},
      {"walk/stop", "{}", false, "walk stop"},
      {"patterns/select", "{\"pattern\":\"solid-red\"}", false, "more forward; pattern 7"},
      {"patterns/aging", "{\"running\":true}", false, "more forward; aging button"},
      {"patterns/aging", "{\"running\":true}", true, "more forward"},
      {"patterns/aging", "{\"running\":false}", true, "aging button"},
      {"patterns/aging", "{\"running\":false}", false, ""},
      {"profiles/load", "{\"name\":\"大厅\"}", false, "profile 大厅"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.szPath) + " " + c.szBody);
    CRemoteCommand command;
    CRemoteError error;
    ASSERT_TRUE(ParseRemoteCommand(c.szPath, c.szBody, 6, command, error)) << error.strMessage;
    CRecordingPanel panel(c.bAgingRunning);
    EXPECT_EQ(RunRemoteCommand(command, panel, ELanguage::kEnglish), std::nullopt);
    EXPECT_EQ(panel.m_log, c.szExpected);
  }
  // A profile that is not there is refused with 404, and said so.
  CRemoteCommand command;
  CRemoteError error;
  ASSERT_TRUE(ParseRemoteCommand("profiles/load", "{\"name\":\"missing\"}", 6, command, error));
  CRecordingPanel panel(false);
  const std::optional<CRemoteError> refused = RunRemoteCommand(command, panel, ELanguage::kEnglish);
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->nStatus, 404);
  EXPECT_EQ(refused->strCode, "no_profile");
  // A new command is a new row here too.
  for (const CRemoteCommandRow& row : RemoteCommandRows()) {
    EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [&](const CDispatchCase& c) {
      return std::string(c.szPath) == row.szPath;
    })) << row.szPath;
  }
}

} // namespace
} // namespace gb
