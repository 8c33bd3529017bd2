#include "net/osc_server.h"

#include <array>
#include <thread>
#include <utility> // Asio's awaitable.hpp uses std::exchange without it

#include <boost/asio.hpp>

#include "core/remote/osc_message.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace asio = boost::asio;
using udp = asio::ip::udp;

struct COscServer::CState : std::enable_shared_from_this<COscServer::CState> {
  asio::io_context io;
  udp::socket socket{io};
  Handler handler;
  unsigned short nPort = 0;
  // Room for the largest UDP datagram: a longer one than the limit is read
  // whole and dropped (a truncated read leaves it queued under Wine, where
  // it then blocks every datagram behind it).
  std::array<unsigned char, 65536> buffer{};
  udp::endpoint sender;
  std::thread thread;
};

namespace {

// As the HTTP server's thread: below the GUI thread, so that a flood of
// datagrams waits for the test window's tick and not the other way round.
void YieldToTheGuiThread() {
#ifdef _WIN32
  ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
#else
  const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
  ::setpriority(PRIO_PROCESS, tid, ::getpriority(PRIO_PROCESS, tid) + 5);
#endif
}

void Receive(const std::shared_ptr<COscServer::CState>& pState) {
  pState->socket.async_receive_from(
      asio::buffer(pState->buffer), pState->sender,
      [wState = std::weak_ptr<COscServer::CState>(pState)](boost::system::error_code ec,
                                                           std::size_t nBytes) {
        auto pLive = wState.lock();
        if (!pLive || !pLive->socket.is_open() || ec == asio::error::operation_aborted)
          return;
        // Another error (a port unreachable after a reply, on Windows) ends
        // no server: the next datagram is read as before.
        if (!ec) {
          const bool bTooLong = nBytes > gb::kMaxOscPacketBytes;
          const udp::endpoint to = pLive->sender;
          COscServer::Reply reply = [wReply = std::weak_ptr<COscServer::CState>(pLive),
                                     to](std::string strBytes) {
            auto pReplying = wReply.lock();
            if (!pReplying)
              return;
            asio::post(pReplying->io, [wSend = std::weak_ptr<COscServer::CState>(pReplying), to,
                                       strBytes = std::move(strBytes)] {
              auto pSending = wSend.lock();
              if (!pSending || !pSending->socket.is_open())
                return;
              boost::system::error_code ecSend;
              pSending->socket.send_to(asio::buffer(strBytes), to, 0, ecSend);
            });
          };
          const std::string_view bytes =
              bTooLong
                  ? std::string_view()
                  : std::string_view(reinterpret_cast<const char*>(pLive->buffer.data()), nBytes);
          pLive->handler(bytes, bTooLong, to.address().to_string(), std::move(reply));
        }
        Receive(pLive);
      });
}

} // namespace

COscServer::COscServer() = default;

COscServer::~COscServer() {
  Stop();
}

std::string COscServer::Start(const std::string& strAddress, unsigned short nPort,
                              Handler handler) {
  Stop();
  auto pState = std::make_shared<CState>();
  pState->handler = std::move(handler);
  boost::system::error_code ec;
  const udp::endpoint endpoint(asio::ip::make_address(strAddress, ec), nPort);
  if (ec)
    return ec.message();
  pState->socket.open(endpoint.protocol(), ec);
#ifdef _WIN32
  // The port is this server's alone (no other program may bind it too), and
  // a reply to a closed port does not end the reading with an error.
  using CExclusiveAddressUse =
      asio::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>;
  if (!ec)
    pState->socket.set_option(CExclusiveAddressUse(true), ec);
  if (!ec) {
    BOOL bReport = FALSE;
    DWORD nReturned = 0;
    ::WSAIoctl(pState->socket.native_handle(), _WSAIOW(IOC_VENDOR, 12), &bReport, sizeof bReport,
               nullptr, 0, &nReturned, nullptr, nullptr);
  }
#else
  if (!ec) {
    const int fd = pState->socket.native_handle();
    const int nFlags = ::fcntl(fd, F_GETFD);
    if (nFlags >= 0)
      ::fcntl(fd, F_SETFD, nFlags | FD_CLOEXEC);
  }
#endif
  // Room for a burst of datagrams while the thread waits for the CPU.
  if (!ec)
    pState->socket.set_option(asio::socket_base::receive_buffer_size(256 * 1024), ec);
  if (!ec)
    pState->socket.bind(endpoint, ec);
  if (ec)
    return ec.message();
  pState->nPort = pState->socket.local_endpoint(ec).port();
  Receive(pState);
  pState->thread = std::thread([pRaw = pState.get()] {
    YieldToTheGuiThread();
    pRaw->io.run();
  });
  m_pState = std::move(pState);
  return {};
}

unsigned short COscServer::Port() const noexcept {
  return m_pState ? m_pState->nPort : 0;
}

void COscServer::Stop() {
  if (!m_pState)
    return;
  m_pState->io.stop();
  m_pState->thread.join();
  boost::system::error_code ec;
  m_pState->socket.close(ec);
  m_pState.reset();
}
