// The remote control's cost on the GUI thread: every request that passes the
// checks has its state document built there (a command also runs its
// control's handler, which is the panel's own cost). One iteration is the
// request's checks plus one state document; the counter is the share of the
// GUI thread that 1000 such requests a second would take. Then the request
// rates of the real server on loopback.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "core/remote/remote_access.h"
#include "core/remote/remote_limits.h"
#include "core/remote/remote_state.h"
#include "core/settings/led_settings.h"
#include "net/http_server.h"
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

// The server on loopback, as a client on the network meets it: one request
// a connection, answered and closed. The rates are figures of this machine
// (a test asserts what every request gets, never how many a second).
class CLoopbackServer {
public:
  CLoopbackServer() {
    const std::string strError = m_server.Start(
        "127.0.0.1", 0, [this](CHttpServer::CRequest&& request, CHttpServer::Reply reply) {
          Handle(std::move(request), std::move(reply));
        });
    if (!strError.empty())
      std::abort();
    m_tick = std::thread([this] { Ticks(); });
  }
  ~CLoopbackServer() {
    m_bStop = true;
    m_tick.join();
    m_server.Stop();
  }
  [[nodiscard]] unsigned short Port() const noexcept { return m_server.Port(); }

private:
  struct CJob {
    gb::CRemoteRouted routed;
    CHttpServer::Reply reply;
  };
  void Handle(CHttpServer::CRequest&& request, CHttpServer::Reply reply) {
    const gb::CRemoteRequest view{request.strMethod,   request.strTarget,        request.strHost,
                                  request.strOrigin,   request.strAuthorization, request.strBody,
                                  request.bBodyTooLong};
    std::lock_guard lock(m_mutex);
    const gb::CRemoteRouted routed =
        gb::RouteRemoteRequest(view, gb::CRemoteAccess{kToken, kHosts}, 4);
    if (routed.route == gb::ERemoteRoute::kError) {
      reply({routed.error.nStatus, "application/json", routed.error.Document()});
      return;
    }
    CJob job{routed, std::move(reply)};
    if (!m_jobs.Push(job)) {
      const gb::CRemoteError busy = gb::RemoteBusyError();
      job.reply({busy.nStatus, "application/json", busy.Document(), gb::kRemoteRetryAfterSeconds});
    }
  }
  // The GUI thread's timer: a few requests a tick, each with its state.
  void Ticks() {
    gb::CLedSettings settings("");
    gb::CRemoteView view;
    view.nTabCount = 4;
    while (!m_bStop) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      std::vector<CJob> jobs;
      {
        std::lock_guard lock(m_mutex);
        jobs = m_jobs.TakeForTick();
      }
      for (CJob& job : jobs)
        job.reply({200, "application/json", gb::BuildStateDocument(settings, view)});
    }
  }

  static inline const std::string kToken = "00112233445566778899aabbccddeeff";
  static inline const std::vector<std::string> kHosts = {"127.0.0.1"};
  CHttpServer m_server;
  std::mutex m_mutex;
  gb::CRemoteQueue<CJob> m_jobs;
  std::atomic<bool> m_bStop{false};
  std::thread m_tick;
};

CLoopbackServer& Server() {
  static CLoopbackServer server;
  return server;
}

double Seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// One request from source (127.0.0.x); the status answered, 0 for none.
int Exchange(unsigned short nPort, const std::string& strSource, const std::string& strRequest) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  ::inet_pton(AF_INET, strSource.c_str(), &from.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(nPort);
  ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  int nStatus = 0;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) == 0 &&
      ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 &&
      ::send(fd, strRequest.data(), strRequest.size(), MSG_NOSIGNAL) ==
          static_cast<ssize_t>(strRequest.size())) {
    ::shutdown(fd, SHUT_WR);
    std::string strAnswer;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
      strAnswer.append(buffer, static_cast<std::size_t>(n));
    if (strAnswer.size() > 12 && strAnswer.compare(0, 5, "HTTP/") == 0)
      nStatus = std::atoi(strAnswer.c_str() + 9);
  }
  ::close(fd);
  return nStatus;
}

// Requests refused on the network thread (no token): answered there.
void Refusals(benchmark::State& state) {
  const unsigned short nPort = Server().Port();
  const std::string strRequest = "GET /api/v1/state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  const std::string strSource = "127.0.0." + std::to_string(2 + state.thread_index());
  const auto t0 = std::chrono::steady_clock::now();
  double dCount = 0;
  for (auto _ : state) {
    if (Exchange(nPort, strSource, strRequest) != 401)
      state.SkipWithError("a refusal was not answered 401");
    ++dCount;
  }
  // Each client's own rate; the threads' counters add up.
  state.counters["requests_per_second"] = dCount / Seconds(t0);
}

// Requests for the state from eight clients on two addresses: each waits
// for a tick, a few a tick; the rest are answered 503.
void StatePolls(benchmark::State& state) {
  const unsigned short nPort = Server().Port();
  const std::string strRequest =
      "GET /api/v1/state HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer "
      "00112233445566778899aabbccddeeff\r\n\r\n";
  const std::string strSource = state.thread_index() % 2 == 0 ? "127.0.0.1" : "127.0.0.2";
  double dAnswered = 0;
  double dBusy = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const int nStatus = Exchange(nPort, strSource, strRequest);
    dAnswered += nStatus == 200 ? 1 : 0;
    dBusy += nStatus == 503 ? 1 : 0;
    if (nStatus != 200 && nStatus != 503)
      state.SkipWithError("a poll was neither answered nor refused busy");
  }
  const double dSeconds = Seconds(t0);
  state.counters["answered_per_second"] = dAnswered / dSeconds;
  state.counters["busy_per_second"] = dBusy / dSeconds;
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
  benchmark::RegisterBenchmark("remote/loopback_refusals", Refusals)
      ->Threads(4)
      ->UseRealTime()
      ->MinTime(1.0);
  benchmark::RegisterBenchmark("remote/loopback_state_polls", StatePolls)
      ->Threads(8)
      ->UseRealTime()
      ->MinTime(1.0);
}
