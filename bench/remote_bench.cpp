// The remote control's cost on the GUI thread: every request that passes the
// checks has its state document built there (a command also runs its
// control's handler, which is the panel's own cost). One iteration is the
// request's checks plus one state document; the counter is the share of the
// GUI thread that 1000 such requests a second would take.

#include <string>
#include <vector>

#include "bench_support.h"
#include "core/remote/remote_access.h"
#include "core/remote/remote_state.h"
#include "core/settings/led_settings.h"
#include "summary_reporter.h"

namespace {

constexpr double kGuiPercentAt1000Rps = 5.0;

void StateRequest(benchmark::State& state) {
  gb::CLedSettings settings("");
  const std::string strToken = "00112233445566778899aabbccddeeff";
  const std::vector<std::string> hosts = {"localhost", "127.0.0.1", "wallpc", "192.168.1.20"};
  const std::string strBearer = "Bearer " + strToken;
  gb::CRemoteView view;
  view.nTabCount = 4;
  view.tabNames = {"箱体模块", "灰度测试", "线条测试", "色彩测试"};
  for (auto _ : state) {
    const gb::CRemoteRequest request{
        "POST", "/api/v1/gray/level", "192.168.1.20:8642", "", strBearer, "{\"level\": 128}",
        false};
    const gb::CRemoteRouted routed =
        gb::RouteRemoteRequest(request, gb::CRemoteAccess{strToken, hosts}, view.nTabCount);
    benchmark::DoNotOptimize(routed.command.nValue[0]);
    std::string strDoc = gb::BuildStateDocument(settings, view);
    benchmark::DoNotOptimize(strDoc.data());
  }
  // seconds / (iterations * 1e-5): the percent of one second that 1000
  // iterations take.
  state.counters["gui_percent_at_1000_rps"] = benchmark::Counter(
      1e-5, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

void RegisterRemoteBenchmarks() {
  benchmark::RegisterBenchmark("remote/command_and_state", StateRequest)
      ->Unit(benchmark::kMicrosecond)
      ->MinTime(0.2)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true);
  AddCounterLimit({"remote: GUI time at 1000 requests/s, percent", "remote/command_and_state",
                   "gui_percent_at_1000_rps", kGuiPercentAt1000Rps});
}
