#include "net/http_server.h"

#include <chrono>
#include <list>
#include <thread>
#include <utility> // Asio's awaitable.hpp uses std::exchange without it

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "core/remote/remote_access.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#endif

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {
constexpr std::size_t kHeaderLimitBytes = std::size_t{8} * 1024;
} // namespace

struct CHttpServer::CState : std::enable_shared_from_this<CHttpServer::CState> {
  asio::io_context io;
  tcp::acceptor acceptor{io};
  Handler handler;
  int nConnections = 0;
  std::thread thread;
};

namespace {

class CSession : public std::enable_shared_from_this<CSession> {
public:
  using State = CHttpServer::CState;

  CSession(tcp::socket socket, const std::shared_ptr<State>& pState)
      : m_socket(std::move(socket)), m_deadline(m_socket.get_executor()), m_pState(pState) {
    ++pState->nConnections;
  }
  ~CSession() {
    if (auto pState = m_pState.lock())
      --pState->nConnections;
  }

  void Run() {
    m_deadline.expires_after(std::chrono::milliseconds(CHttpServer::kDeadlineMs));
    m_deadline.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec)
        self->Close();
    });
    m_parser.header_limit(kHeaderLimitBytes);
    m_parser.body_limit(gb::kMaxRemoteBodyBytes);
    http::async_read(
        m_socket, m_buffer, m_parser,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
  }

private:
  void OnRead(beast::error_code ec) {
    if (ec == http::error::body_limit) {
      // The request line and headers arrived: answer them, unread body aside.
      CHttpServer::CRequest request = RequestOf(m_parser.get());
      request.strBody.clear();
      request.bBodyTooLong = true;
      Dispatch(std::move(request));
      return;
    }
    if (ec) {
      Close();
      return;
    }
    Dispatch(RequestOf(m_parser.get()));
  }

  static CHttpServer::CRequest RequestOf(const http::request<http::string_body>& req) {
    CHttpServer::CRequest request;
    request.strMethod = std::string(req.method_string());
    request.strTarget = std::string(req.target());
    request.strHost = std::string(req[http::field::host]);
    request.strOrigin = std::string(req[http::field::origin]);
    request.strAuthorization = std::string(req[http::field::authorization]);
    request.strBody = req.body();
    return request;
  }

  void Dispatch(CHttpServer::CRequest&& request) {
    auto pState = m_pState.lock();
    if (!pState) {
      Close();
      return;
    }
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
    auto pResponse = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(response.nStatus), 11);
    pResponse->set(http::field::content_type, response.strContentType);
    pResponse->set(http::field::cache_control, "no-store");
    pResponse->set("X-Content-Type-Options", "nosniff");
    pResponse->set("Referrer-Policy", "no-referrer");
    pResponse->set("Content-Security-Policy",
                   "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                   "connect-src 'self'; img-src 'self' data:; frame-ancestors 'none'");
    pResponse->keep_alive(false);
    pResponse->body() = std::move(response.strBody);
    pResponse->prepare_payload();
    http::async_write(
        m_socket, *pResponse,
        [self = shared_from_this(), pResponse](beast::error_code, std::size_t) { self->Close(); });
  }

  void Close() {
    beast::error_code ec;
    m_deadline.cancel();
    m_socket.shutdown(tcp::socket::shutdown_both, ec);
    m_socket.close(ec);
  }

  tcp::socket m_socket;
  asio::steady_timer m_deadline;
  beast::flat_buffer m_buffer;
  http::request_parser<http::string_body> m_parser;
  std::weak_ptr<State> m_pState;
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

void Accept(const std::shared_ptr<CHttpServer::CState>& pState) {
  pState->acceptor.async_accept([wState = std::weak_ptr<CHttpServer::CState>(pState)](
                                    beast::error_code ec, tcp::socket socket) {
    auto pLive = wState.lock();
    if (!pLive || !pLive->acceptor.is_open())
      return;
    if (!ec) {
      KeepFromChildren(socket);
      if (pLive->nConnections >= CHttpServer::kMaxConnections) {
        beast::error_code ecClose;
        socket.close(ecClose);
      } else {
        std::make_shared<CSession>(std::move(socket), pLive)->Run();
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
  if (!ec)
    pState->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec)
    pState->acceptor.bind(endpoint, ec);
  if (!ec)
    pState->acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec)
    return ec.message();
  Accept(pState);
  pState->thread = std::thread([pRaw = pState.get()] { pRaw->io.run(); });
  m_pState = std::move(pState);
  return {};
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
