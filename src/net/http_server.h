#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/ui/ui_text.h"

// The remote control's HTTP server (Asio, Boost.Beast writing the answers):
// one network thread; HTTP/1.1 connections kept alive (pipelined requests
// answered in their order, at most kMaxRequestsPerConnection on one), HEAD
// answered with the GET's headers alone, 100 Continue sent to a client that
// expects it. It holds little whatever it is sent: a request is read by
// gb::CHttpRequestReader (the head at most 8 KiB, the body at most 16 KiB,
// malformed framing answered 400, 431, 501 or 505 and closed); at most
// gb::kMaxRemoteConnections connections, at most
// gb::kMaxRemoteConnectionsPerPeer from one address, a newcomer taking the
// slot of one that holds no request (gb::ChooseRemoteSlot; a kept-alive
// connection between requests holds none) or else answered 503 with
// Retry-After; each request must arrive within kDeadlineMs of the
// connection's start or the last answer, else 408 and the connection is
// closed (a client that sends a byte a second holds nothing for longer).
// It knows nothing of the program: each request read goes to the handler,
// which answers through the reply it is given; the server adds Allow to a
// 405 and a 204 (OPTIONS), and WWW-Authenticate to a 401. Its own answers'
// messages (framing, 408, 503) are in the language set with SetLanguage;
// their codes are the same in every language.
class CHttpServer {
public:
  struct CRequest {
    std::string strMethod;
    std::string strTarget;
    std::string strHost;
    std::string strOrigin;
    std::string strAuthorization;
    std::string strBody;
    bool bBodyTooLong = false;
    std::string strPeer; // the client's address
  };
  struct CResponse {
    int nStatus = 200;
    std::string strContentType = "application/json";
    std::string strBody;
    int nRetryAfterSeconds = 0; // a Retry-After header when above 0
  };
  // Callable once, from any thread; harmless after Stop.
  using Reply = std::function<void(CResponse)>;
  // Called on the network thread.
  using Handler = std::function<void(CRequest&&, Reply)>;

  static constexpr int kDeadlineMs = 3000;
  static constexpr std::uint64_t kMaxRequestsPerConnection = 100;

  CHttpServer();
  ~CHttpServer();
  CHttpServer(const CHttpServer&) = delete;
  CHttpServer& operator=(const CHttpServer&) = delete;

  // Listens on the IPv4 address ("0.0.0.0" or "127.0.0.1") and port; returns
  // an empty string, or why it could not (the port in use, ...). A running
  // server is stopped first.
  [[nodiscard]] std::string Start(const std::string& strAddress, unsigned short nPort,
                                  Handler handler);
  // Closes the listening socket and every connection before it returns.
  void Stop();
  [[nodiscard]] bool IsRunning() const noexcept { return m_pState != nullptr; }
  // The port listened on (the one the system chose for port 0); 0 when off.
  [[nodiscard]] unsigned short Port() const noexcept;
  // The language of the answers' messages, the panel's: set from any thread
  // at any time (before Start too); each answer reads it once.
  void SetLanguage(gb::ELanguage language) noexcept { m_language.store(language); }
  [[nodiscard]] gb::ELanguage Language() const noexcept { return m_language.load(); }

  struct CState; // the running server's io_context, acceptor and thread

private:
  std::shared_ptr<CState> m_pState;
  std::atomic<gb::ELanguage> m_language{gb::ELanguage::kEnglish};
};
