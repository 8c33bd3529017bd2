#include "net/http_server.h"

#include <array>
#include <chrono>
#include <list>
#include <string_view>
#include <vector>
#include <thread>
#include <utility> // Asio's awaitable.hpp uses std::exchange without it

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "core/remote/http_reader.h"
#include "core/remote/remote_access.h"
#include "core/remote/remote_command.h"
#include "core/remote/remote_limits.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {
class CSession;
} // namespace

struct CHttpServer::CState : std::enable_shared_from_this<CHttpServer::CState> {
  asio::io_context io;
  tcp::acceptor acceptor{io};
  Handler handler;
  // The open connections, oldest first (on the network thread only).
  std::list<CSession*> sessions;
  unsigned short nPort = 0;
  std::thread thread;
  // The server's language (it outlives the thread: Stop joins it first).
  const std::atomic<gb::ELanguage>* pLanguage = nullptr;
  [[nodiscard]] gb::ELanguage Language() const noexcept { return pLanguage->load(); }
};

namespace {

// What a connection reads at a time.
constexpr std::size_t kReadChunkBytes = 4096;
// What a connection that was answered reads on and drops before it closes,
// so that its answer is not lost to a reset while the client still sends.
constexpr std::size_t kLingerBytes = std::size_t{64} * 1024;
// Connections turned away with a 503 that wait at once for the client to
// read it; beyond them a newcomer is closed without an answer.
constexpr std::size_t kMaxTurnedAway = 8;
constexpr int kTurnedAwayMs = 500;

constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

// Answers that are not the handler's: the framing refused, the idle
// connection's 408, the turned-away newcomer's 503.
CHttpServer::CResponse ErrorResponse(const gb::CRemoteError& error, int nRetryAfter = 0) {
  return CHttpServer::CResponse{error.nStatus, "application/json", error.Document(), nRetryAfter};
}

class CSession : public std::enable_shared_from_this<CSession> {
public:
  using State = CHttpServer::CState;

  CSession(tcp::socket socket, std::string strPeer, const std::shared_ptr<State>& pState)
      : m_socket(std::move(socket)), m_deadline(m_socket.get_executor()),
        m_strPeer(std::move(strPeer)), m_pState(pState) {
    m_itSelf = pState->sessions.insert(pState->sessions.end(), this);
  }
  ~CSession() { Close(); }

  [[nodiscard]] const std::string& Peer() const noexcept { return m_strPeer; }
  // A kept-alive connection between two requests holds nothing either: it
  // counts as answered until the next request's first byte.
  [[nodiscard]] gb::ERemoteSlot SlotState() const noexcept {
    if (m_phase == EPhase::kLingering || (m_phase == EPhase::kReading && m_bIdle))
      return gb::ERemoteSlot::kAnswered;
    if (m_phase == EPhase::kReading && !m_reader.HeadComplete())
      return gb::ERemoteSlot::kWaitingForHead;
    return gb::ERemoteSlot::kHoldsRequest;
  }

  void Run() {
    ArmDeadline();
    ReadSome();
  }

  void Close() {
    if (m_bClosed)
      return;
    m_bClosed = true;
    if (auto pState = m_pState.lock())
      pState->sessions.erase(m_itSelf);
    beast::error_code ec;
    m_deadline.cancel();
    m_socket.shutdown(tcp::socket::shutdown_both, ec);
    m_socket.close(ec);
  }

private:
  enum class EPhase {
    kReading,    // a request is being read (or the next one awaited)
    kDispatched, // a request is with the handler
    kWriting,    // an answer (or a 100 Continue) is being written
    kLingering,  // the last answer is out, the connection closes
  };

  // Each request (and the wait for it) has kDeadlineMs from the connection's
  // start or the last answer: a client that sends a byte a second, or sends
  // nothing more, holds its slot no longer than that.
  void ArmDeadline() {
    m_deadline.expires_after(std::chrono::milliseconds(CHttpServer::kDeadlineMs));
    // The wait holds the session: it lives as long as its deadline (a new
    // one cancels the last, whose wait then lets go).
    m_deadline.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec)
        self->OnDeadline();
    });
  }

  void OnDeadline() {
    if (m_bClosed)
      return;
    if (m_phase != EPhase::kReading) {
      Close(); // as before: the handler or the client took too long
      return;
    }
    // Idle, or still sending: it is told so before the close.
    m_bKeepAlive = false;
    m_phase = EPhase::kDispatched; // no more reading
    const auto pState = m_pState.lock();
    const gb::ELanguage language = pState ? pState->Language() : gb::ELanguage::kEnglish;
    Write(ErrorResponse(
        {408, "request_timeout", gb::UiText("请求未按时到达，连接已关闭", language)}));
  }

  void ReadSome() {
    m_socket.async_read_some(
        asio::buffer(m_chunk),
        [self = shared_from_this()](beast::error_code ec, std::size_t n) { self->OnRead(ec, n); });
  }

  void OnRead(beast::error_code ec, std::size_t nRead) {
    if (m_bClosed || m_phase != EPhase::kReading)
      return;
    if (ec) {
      Close(); // the client went before its request was whole: no one to answer
      return;
    }
    m_pending.assign(m_chunk.data(), nRead);
    Process();
  }

  // Feeds the bytes not yet taken to the reader; reads on, answers, or
  // hands the request over.
  void Process() {
    if (!m_pending.empty())
      m_bIdle = false;
    const std::size_t nTaken = m_reader.Feed(m_pending);
    m_pending.erase(0, nTaken);
    switch (m_reader.State()) {
    case gb::EHttpRead::kReading:
      m_pending.clear(); // every byte was taken
      if (m_reader.HeadComplete() && m_reader.Request().bExpectContinue && !m_bContinued) {
        m_bContinued = true;
        WriteContinue();
        return;
      }
      ReadSome();
      return;
    case gb::EHttpRead::kRefused: {
      // The framing is lost: nothing after it can be read as a request.
      m_bKeepAlive = false;
      m_phase = EPhase::kDispatched;
      const auto pState = m_pState.lock();
      const gb::ELanguage language = pState ? pState->Language() : gb::ELanguage::kEnglish;
      Write(ErrorResponse({m_reader.RefusalStatus(), std::string(m_reader.RefusalCode()),
                           gb::UiText(m_reader.RefusalText(), language)}));
      return;
    }
    case gb::EHttpRead::kComplete:
      Dispatch();
      return;
    }
  }

  void WriteContinue() {
    m_phase = EPhase::kWriting;
    asio::async_write(m_socket, asio::buffer(kContinue.data(), kContinue.size()),
                      [self = shared_from_this()](beast::error_code ec, std::size_t) {
                        if (self->m_bClosed)
                          return;
                        if (ec) {
                          self->Close();
                          return;
                        }
                        self->m_phase = EPhase::kReading;
                        self->ReadSome();
                      });
  }

  void Dispatch() {
    auto pState = m_pState.lock();
    if (!pState) {
      Close();
      return;
    }
    m_phase = EPhase::kDispatched;
    gb::CHttpRequestParts parts = m_reader.TakeRequest();
    ++m_nRequests;
    // A body over its limit was not read to its end: what follows it is no
    // request, so the connection closes after the answer.
    m_bKeepAlive = parts.bKeepAlive && !parts.bBodyTooLong &&
                   m_nRequests < CHttpServer::kMaxRequestsPerConnection;
    m_bHead = parts.strMethod == "HEAD";
    m_bHttp10 = parts.nVersion == 10;
    m_strTarget = parts.strTarget;
    CHttpServer::CRequest request{std::move(parts.strMethod),
                                  std::move(parts.strTarget),
                                  std::move(parts.strHost),
                                  std::move(parts.strOrigin),
                                  std::move(parts.strAuthorization),
                                  std::move(parts.strBody),
                                  parts.bBodyTooLong,
                                  m_strPeer};
    // The reply holds the session weakly: the session lives in the
    // io_context (its deadline's wait holds it), and goes with it.
    std::weak_ptr<State> wState = pState;
    std::weak_ptr<CSession> wSelf = shared_from_this();
    const std::uint64_t nRequest = m_nRequests;
    pState->handler(std::move(request), [wState, wSelf, nRequest](CHttpServer::CResponse response) {
      if (auto pLive = wState.lock()) {
        asio::post(pLive->io, [wSelf, nRequest, response = std::move(response)]() mutable {
          if (auto self = wSelf.lock(); self && self->m_nRequests == nRequest)
            self->Write(std::move(response));
        });
      }
    });
  }

  void Write(CHttpServer::CResponse&& response) {
    if (m_bClosed || m_phase != EPhase::kDispatched)
      return;
    m_phase = EPhase::kWriting;
    auto pResponse = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(response.nStatus), 11);
    // 204 (the answer to OPTIONS) has no body, and so no type.
    const bool bNoBody = response.nStatus == 204;
    if (!bNoBody)
      pResponse->set(http::field::content_type, response.strContentType);
    pResponse->set(http::field::cache_control, "no-store");
    pResponse->set("X-Content-Type-Options", "nosniff");
    pResponse->set("Referrer-Policy", "no-referrer");
    pResponse->set("Content-Security-Policy",
                   "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                   "connect-src 'self'; img-src 'self' data:; frame-ancestors 'none'");
    if (response.nRetryAfterSeconds > 0)
      pResponse->set(http::field::retry_after, std::to_string(response.nRetryAfterSeconds));
    if (response.nStatus == 204 || response.nStatus == 405) {
      const std::string_view allowed = gb::RemoteAllowedMethods(m_strTarget);
      if (!allowed.empty())
        pResponse->set(http::field::allow, std::string(allowed));
    }
    if (response.nStatus == 401)
      pResponse->set(http::field::www_authenticate, "Bearer");
    pResponse->keep_alive(m_bKeepAlive);
    // HTTP/1.1 keeps the connection unless it says otherwise; an HTTP/1.0
    // client that asked to keep it is told so.
    if (m_bKeepAlive && m_bHttp10)
      pResponse->set(http::field::connection, "keep-alive");
    if (!bNoBody)
      pResponse->body() = std::move(response.strBody);
    pResponse->prepare_payload();
    if (m_bHead)
      pResponse->body().clear(); // HEAD: the GET's headers, Content-Length too
    m_strTarget.clear();
    auto pSerializer = std::make_shared<http::response_serializer<http::string_body>>(*pResponse);
    if (m_bHead)
      pSerializer->split(true);
    auto done = [self = shared_from_this(), pResponse,
                 pSerializer](beast::error_code ec, std::size_t) { self->Answered(ec); };
    if (m_bHead)
      http::async_write_header(m_socket, *pSerializer, std::move(done));
    else
      http::async_write(m_socket, *pSerializer, std::move(done));
  }

  // An answer is out: a kept-alive connection reads its next request (the
  // bytes already here first), any other lingers.
  void Answered(beast::error_code ec) {
    if (m_bClosed)
      return;
    if (ec) {
      Close();
      return;
    }
    if (!m_bKeepAlive) {
      Linger();
      return;
    }
    m_reader = gb::CHttpRequestReader();
    m_bContinued = false;
    m_bHead = false;
    m_bIdle = true;
    m_phase = EPhase::kReading;
    ArmDeadline();
    if (m_pending.empty())
      ReadSome();
    else
      Process();
  }

  // No more is sent, and what the client still sends is read and dropped
  // until it closes (or kLingerBytes, or the deadline), so that the answer
  // reaches it.
  void Linger() {
    m_phase = EPhase::kLingering;
    m_pending = std::string();
    beast::error_code ec;
    m_socket.shutdown(tcp::socket::shutdown_send, ec);
    DropSome();
  }

  void DropSome() {
    m_socket.async_read_some(asio::buffer(m_chunk),
                             [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                               if (self->m_bClosed)
                                 return;
                               self->m_nLingered += n;
                               if (ec || self->m_nLingered > kLingerBytes)
                                 self->Close();
                               else
                                 self->DropSome();
                             });
  }

  tcp::socket m_socket;
  asio::steady_timer m_deadline;
  std::string m_strPeer;
  std::weak_ptr<State> m_pState;
  std::list<CSession*>::iterator m_itSelf;
  std::array<char, kReadChunkBytes> m_chunk{};
  // Bytes read and not yet taken by a reader (a pipelined request's start);
  // at most one read's worth, as nothing more is read before they are.
  std::string m_pending;
  gb::CHttpRequestReader m_reader;
  std::string m_strTarget; // the request answered now, for its Allow header
  EPhase m_phase = EPhase::kReading;
  std::uint64_t m_nRequests = 0;
  std::size_t m_nLingered = 0;
  bool m_bKeepAlive = false;
  bool m_bHead = false;
  bool m_bHttp10 = false;
  bool m_bContinued = false;
  bool m_bIdle = false;
  bool m_bClosed = false;
};

// A newcomer that finds no slot: it is answered 503 with Retry-After (the
// answer fits any socket's send buffer), then what it sent is dropped for
// a moment so that the answer is not lost to a reset.
class CTurnedAway : public std::enable_shared_from_this<CTurnedAway> {
public:
  static inline std::size_t s_nOpen = 0; // on the network thread only

  CTurnedAway(tcp::socket socket, gb::ELanguage language)
      : m_socket(std::move(socket)), m_timer(m_socket.get_executor()), m_language(language) {
    ++s_nOpen;
  }
  ~CTurnedAway() { --s_nOpen; }

  void Run() {
    const gb::CRemoteError busy{503, "no_slot",
                                gb::UiText("服务器的连接已全部占用，请稍后重试", m_language)};
    auto pResponse =
        std::make_shared<http::response<http::string_body>>(http::status::service_unavailable, 11);
    pResponse->set(http::field::content_type, "application/json");
    pResponse->set(http::field::cache_control, "no-store");
    pResponse->set(http::field::retry_after, std::to_string(gb::kRemoteRetryAfterSeconds));
    pResponse->keep_alive(false);
    pResponse->body() = busy.Document();
    pResponse->prepare_payload();
    m_timer.expires_after(std::chrono::milliseconds(kTurnedAwayMs));
    m_timer.async_wait([self = shared_from_this()](beast::error_code) { self->Close(); });
    http::async_write(m_socket, *pResponse,
                      [self = shared_from_this(), pResponse](beast::error_code ec, std::size_t) {
                        if (ec) {
                          self->Close();
                          return;
                        }
                        beast::error_code ecShut;
                        self->m_socket.shutdown(tcp::socket::shutdown_send, ecShut);
                        self->Drop();
                      });
  }

private:
  void Drop() {
    m_socket.async_read_some(asio::buffer(m_chunk),
                             [self = shared_from_this()](beast::error_code ec, std::size_t) {
                               if (ec)
                                 self->Close();
                               else
                                 self->Drop();
                             });
  }
  void Close() {
    beast::error_code ec;
    m_timer.cancel();
    m_socket.close(ec);
  }

  tcp::socket m_socket;
  asio::steady_timer m_timer;
  gb::ELanguage m_language;
  std::array<char, 512> m_chunk{};
};

// A socket of the server stays with this process: a child started later
// (the banner panes' helper) must not inherit it, or the port would go on
// listening there after the server closed it.
template <class TSocket> void KeepFromChildren(TSocket& socket) {
#ifdef _WIN32
  const SOCKET s = socket.native_handle();
  ::SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
#else
  const int fd = socket.native_handle();
  const int nFlags = ::fcntl(fd, F_GETFD);
  if (nFlags >= 0)
    ::fcntl(fd, F_SETFD, nFlags | FD_CLOEXEC);
#endif
}

// The network thread runs below the GUI thread's priority: where both want
// the same core (a flood of requests on a small PC), the test window's tick
// comes first and the answers wait.
void YieldToTheGuiThread() {
#ifdef _WIN32
  ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
#else
  // On Linux a thread has a nice value of its own.
  const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
  ::setpriority(PRIO_PROCESS, tid, ::getpriority(PRIO_PROCESS, tid) + 5);
#endif
}

void Accept(const std::shared_ptr<CHttpServer::CState>& pState) {
  pState->acceptor.async_accept([wState = std::weak_ptr<CHttpServer::CState>(pState)](
                                    beast::error_code ec, tcp::socket socket) {
    auto pLive = wState.lock();
    if (!pLive || !pLive->acceptor.is_open())
      return;
    if (!ec) {
      KeepFromChildren(socket);
      beast::error_code ecPeer;
      const tcp::endpoint peer = socket.remote_endpoint(ecPeer);
      const std::string strPeer = ecPeer ? std::string() : peer.address().to_string();
      std::vector<gb::CRemoteSlot> slots;
      std::vector<CSession*> open;
      for (CSession* pSession : pLive->sessions) {
        slots.push_back(gb::CRemoteSlot{pSession->Peer(), pSession->SlotState()});
        open.push_back(pSession);
      }
      const gb::CRemoteSlotChoice choice = gb::ChooseRemoteSlot(slots, strPeer);
      if (choice.nEvict != gb::kNoSlot)
        open[choice.nEvict]->Close();
      if (choice.bAdmit) {
        std::make_shared<CSession>(std::move(socket), strPeer, pLive)->Run();
      } else if (CTurnedAway::s_nOpen < kMaxTurnedAway) {
        std::make_shared<CTurnedAway>(std::move(socket), pLive->Language())->Run();
      } else {
        beast::error_code ecClose;
        socket.close(ecClose);
      }
    }
    Accept(pLive);
  });
}

} // namespace

CHttpServer::CHttpServer() = default;

CHttpServer::~CHttpServer() {
  Stop();
}

std::string CHttpServer::Start(const std::string& strAddress, unsigned short nPort,
                               Handler handler) {
  Stop();
  auto pState = std::make_shared<CState>();
  pState->handler = std::move(handler);
  pState->pLanguage = &m_language;
  beast::error_code ec;
  const tcp::endpoint endpoint(asio::ip::make_address(strAddress, ec), nPort);
  if (ec)
    return ec.message();
  pState->acceptor.open(endpoint.protocol(), ec);
  if (!ec)
    KeepFromChildren(pState->acceptor);
#ifdef _WIN32
  // On Windows SO_REUSEADDR would let another program bind the same port
  // and take the phone's requests; the port is this server's alone.
  using CExclusiveAddressUse =
      asio::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>;
  if (!ec)
    pState->acceptor.set_option(CExclusiveAddressUse(true), ec);
#else
  // A restart may bind the port while the last connections still wait out
  // their TIME_WAIT; Linux lets no other listener share it for that.
  if (!ec)
    pState->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
#endif
  if (!ec)
    pState->acceptor.bind(endpoint, ec);
  if (!ec)
    pState->acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec)
    return ec.message();
  pState->nPort = pState->acceptor.local_endpoint(ec).port();
  Accept(pState);
  pState->thread = std::thread([pRaw = pState.get()] {
    YieldToTheGuiThread();
    pRaw->io.run();
  });
  m_pState = std::move(pState);
  return {};
}

unsigned short CHttpServer::Port() const noexcept {
  return m_pState ? m_pState->nPort : 0;
}

void CHttpServer::Stop() {
  if (!m_pState)
    return;
  m_pState->io.stop();
  m_pState->thread.join();
  beast::error_code ec;
  m_pState->acceptor.close(ec);
  // The pending handlers, and with them every session and its socket, go
  // with the io_context (a reply still queued elsewhere keeps only its
  // session, which it can no longer write).
  m_pState.reset();
}
