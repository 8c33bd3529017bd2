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
};

namespace {

// What a connection reads at a time.
constexpr std::size_t kReadChunkBytes = 4096;
// What a connection that was answered reads on and drops before it closes,
// so that its answer is not lost to a reset while the client still sends.
constexpr std::size_t kLingerBytes = std::size_t{64} * 1024;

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
  [[nodiscard]] gb::ERemoteSlot SlotState() const noexcept {
    if (m_bAnswered)
      return gb::ERemoteSlot::kAnswered;
    return m_reader.HeadComplete() ? gb::ERemoteSlot::kHoldsRequest
                                   : gb::ERemoteSlot::kWaitingForHead;
  }

  void Run() {
    m_deadline.expires_after(std::chrono::milliseconds(CHttpServer::kDeadlineMs));
    m_deadline.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec)
        self->Close();
    });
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
  void ReadSome() {
    m_socket.async_read_some(
        asio::buffer(m_chunk),
        [self = shared_from_this()](beast::error_code ec, std::size_t n) { self->OnRead(ec, n); });
  }

  void OnRead(beast::error_code ec, std::size_t nRead) {
    if (m_bClosed)
      return;
    if (ec) {
      Close(); // the client went before its request was whole: no one to answer
      return;
    }
    static_cast<void>(m_reader.Feed(std::string_view(m_chunk.data(), nRead)));
    switch (m_reader.State()) {
    case gb::EHttpRead::kReading:
      ReadSome();
      return;
    case gb::EHttpRead::kRefused: {
      const gb::CRemoteError error{m_reader.RefusalStatus(), std::string(m_reader.RefusalCode()),
                                   std::string(m_reader.RefusalText())};
      Write(CHttpServer::CResponse{error.nStatus, "application/json", error.Document(), 0});
      return;
    }
    case gb::EHttpRead::kComplete:
      Dispatch();
      return;
    }
  }

  void Dispatch() {
    auto pState = m_pState.lock();
    if (!pState) {
      Close();
      return;
    }
    gb::CHttpRequestParts parts = m_reader.TakeRequest();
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
    pState->handler(std::move(request), [wState, wSelf](CHttpServer::CResponse response) {
      if (auto pLive = wState.lock()) {
        asio::post(pLive->io, [wSelf, response = std::move(response)]() mutable {
          if (auto self = wSelf.lock())
            self->Write(std::move(response));
        });
      }
    });
  }

  void Write(CHttpServer::CResponse&& response) {
    if (m_bClosed || m_bAnswered)
      return;
    m_bAnswered = true;
    auto pResponse = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(response.nStatus), 11);
    pResponse->set(http::field::content_type, response.strContentType);
    pResponse->set(http::field::cache_control, "no-store");
    pResponse->set("X-Content-Type-Options", "nosniff");
    pResponse->set("Referrer-Policy", "no-referrer");
    pResponse->set("Content-Security-Policy",
                   "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                   "connect-src 'self'; img-src 'self' data:; frame-ancestors 'none'");
    if (response.nRetryAfterSeconds > 0)
      pResponse->set(http::field::retry_after, std::to_string(response.nRetryAfterSeconds));
    pResponse->keep_alive(false);
    pResponse->body() = std::move(response.strBody);
    pResponse->prepare_payload();
    http::async_write(m_socket, *pResponse,
                      [self = shared_from_this(), pResponse](beast::error_code ec, std::size_t) {
                        self->Linger(ec);
                      });
  }

  // The answer is out: no more is sent, and what the client still sends is
  // read and dropped until it closes (or kLingerBytes, or the deadline), so
  // that the answer reaches it.
  void Linger(beast::error_code ec) {
    if (m_bClosed)
      return;
    if (ec) {
      Close();
      return;
    }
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
  gb::CHttpRequestReader m_reader;
  std::size_t m_nLingered = 0;
  bool m_bAnswered = false;
  bool m_bClosed = false;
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
