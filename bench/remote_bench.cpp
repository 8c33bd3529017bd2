// The remote control's cost on the GUI thread: every request that passes the
// checks has its state document built there (a command also runs its
// control's handler, which is the panel's own cost). One iteration is the
// request's checks plus one state document; the counter is the share of the
// GUI thread that 1000 such requests a second would take. Then the request
// rates of the real server on loopback, and the real program's ticks under a
// flood of commands.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "core/remote/remote_access.h"
#include "core/remote/remote_limits.h"
#include "core/remote/remote_state.h"
#include "core/settings/led_settings.h"
#include "net/http_server.h"
#include "summary_reporter.h"

extern char** environ;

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
      const gb::CRemoteError busy = gb::RemoteBusyError(gb::ELanguage::kEnglish);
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

// The real program under the flood of the end-to-end load test: 1200 tab
// switches and gray levels from eight clients on two addresses, as fast as
// they go, at a test window of 1600 x 1200 (the program without its banner
// helper, so its ticks carry the remote control and the pictures only). The
// figure is the worst gap between two ticks of its tick log while the flood
// lasts; the timer's period is 20 ms, the target 25 ms. One iteration is one
// start of the program and one flood.
constexpr double kFloodWorstGapMs = 25.0;
constexpr int kFloodRequests = 1200;
constexpr int kFloodClients = 8;
constexpr auto kFloodTimeout = std::chrono::seconds(60);

unsigned short FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
  socklen_t nLen = sizeof addr;
  unsigned short nPort = 0;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &nLen) == 0)
    nPort = ntohs(addr.sin_port);
  ::close(fd);
  return nPort;
}

std::string HttpRequest(const std::string& strMethod, const std::string& strPath,
                        unsigned short nPort, const std::string& strToken,
                        const std::string& strBody) {
  std::string str = strMethod + " " + strPath +
                    " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(nPort) +
                    "\r\nAuthorization: Bearer " + strToken + "\r\n";
  if (!strBody.empty())
    str += "Content-Type: application/json\r\nContent-Length: " + std::to_string(strBody.size()) +
           "\r\n";
  return str + "\r\n" + strBody;
}

// The tick log's times (each line's first field), in microseconds.
std::vector<long long> TickTimes(const std::string& strPath) {
  std::vector<long long> times;
  std::ifstream f(strPath);
  for (std::string strLine; std::getline(f, strLine);) {
    std::istringstream line(strLine);
    long long nUs = 0;
    if (line >> nUs)
      times.push_back(nUs);
  }
  return times;
}

long long SteadyMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void FloodTickGap(benchmark::State& state) {
  const std::string strDir = MakeTempDir();
  const std::string strExe = strDir + "/glowbench";
  std::filesystem::copy_file(GLOWBENCH_EXE, strExe);
  const std::string strLog = strDir + "/ticks.log";
  const std::string strTokenFile = strDir + "/config/glowbench/remote-token";
  // The token goes into a configuration folder of the run's own, the tick
  // log beside the program.
  std::vector<std::string> env;
  for (char** p = environ; *p != nullptr; ++p) {
    const std::string_view sv(*p);
    if (!sv.starts_with("XDG_CONFIG_HOME=") && !sv.starts_with("GLOWBENCH_TICK_LOG="))
      env.emplace_back(sv);
  }
  env.push_back("XDG_CONFIG_HOME=" + strDir + "/config");
  env.push_back("GLOWBENCH_TICK_LOG=" + strLog);
  std::vector<char*> envp;
  for (std::string& str : env)
    envp.push_back(str.data());
  envp.push_back(nullptr);

  for (auto _ : state) {
    const unsigned short nPort = FreePort();
    std::ofstream(strExe + ".ini", std::ios::trunc)
        << "[App]\r\nLeft=0\r\nTop=0\r\nRight=1600\r\nBottom=1200\r\n"
        << "[Gray]\r\nLevel=255\r\nAuto=0\r\n"
        << "[Remote]\r\nEnabled=1\r\nPort=" << nPort << "\r\nLoopbackOnly=1\r\n";
    std::filesystem::remove(strLog);
    char* argv[] = {const_cast<char*>(strExe.c_str()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, strExe.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
      state.SkipWithError("the program did not start");
      return;
    }
    // Ready once a state request with the token has been answered: the
    // server listens and the timer runs.
    std::string strToken;
    bool bReady = false;
    const auto tEnd = std::chrono::steady_clock::now() + kFloodTimeout;
    while (!bReady && std::chrono::steady_clock::now() < tEnd) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (strToken.empty())
        std::ifstream(strTokenFile) >> strToken;
      bReady = !strToken.empty() &&
               Exchange(nPort, "127.0.0.1",
                        HttpRequest("GET", "/api/v1/state", nPort, strToken, "")) == 200;
    }
    if (!bReady) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
      state.SkipWithError("the program's server did not answer");
      return;
    }

    std::atomic<int> nTaken{0};
    std::atomic<int> nRefused{0};
    std::atomic<int> nOther{0};
    auto client = [&](int n) {
      // The clients stand for other machines on the network: they must
      // not take the program's CPU time from it.
      setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
      for (int i = n; i < kFloodRequests; i += kFloodClients) {
        // Every fifth request a gray level of its own, the rest tab
        // switches, as in the end-to-end test.
        const std::string strRequest =
            i % 5 == 0 ? HttpRequest("POST", "/api/v1/gray/level", nPort, strToken,
                                     "{\"level\": " + std::to_string(i / 5) + "}")
                       : HttpRequest("POST", "/api/v1/tab", nPort, strToken,
                                     "{\"tab\": " + std::to_string(i % 4) + "}");
        const int nStatus = Exchange(nPort, n % 2 == 0 ? "127.0.0.1" : "127.0.0.2", strRequest);
        (nStatus == 200 ? nTaken : nStatus == 503 ? nRefused : nOther) += 1;
      }
    };
    const long long nStartUs = SteadyMicroseconds();
    std::vector<std::thread> clients;
    for (int n = 0; n < kFloodClients; ++n)
      clients.emplace_back(client, n);
    for (std::thread& t : clients)
      t.join();
    const long long nEndUs = SteadyMicroseconds();
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);

    std::vector<long long> ticks = TickTimes(strLog);
    std::erase_if(ticks, [&](long long t) { return t < nStartUs || t > nEndUs; });
    long long nWorstUs = 0;
    for (std::size_t i = 1; i < ticks.size(); ++i)
      nWorstUs = std::max(nWorstUs, ticks[i] - ticks[i - 1]);
    if (nOther > 0 || ticks.size() < 2) {
      state.SkipWithError("a request was neither answered nor refused busy, or no ticks");
      return;
    }
    state.SetIterationTime(static_cast<double>(nWorstUs) / 1e6);
    state.counters["worst_gap_ms"] = static_cast<double>(nWorstUs) / 1000.0;
    state.counters["taken"] = nTaken.load();
    state.counters["refused"] = nRefused.load();
    state.counters["ticks"] = static_cast<double>(ticks.size());
  }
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
  benchmark::RegisterBenchmark("remote/flood_tick_gap", FloodTickGap)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(1)
      ->Repetitions(kRepetitions)
      ->ReportAggregatesOnly(true);
  AddCounterLimit({"remote flood at 1600x1200: worst tick gap, ms", "remote/flood_tick_gap",
                   "worst_gap_ms", kFloodWorstGapMs});
}
