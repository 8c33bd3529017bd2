#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The remote control's OSC server (Asio, UDP): one network thread that
// reads datagrams of at most gb::kMaxOscPacketBytes (a longer one is
// dropped unread) and hands each to the handler with the sender's address.
// It knows nothing of the program and answers nothing by itself: a reply
// goes out only when the handler sends one, to the datagram's sender.
class COscServer {
public:
  // Sends one datagram to the sender; callable from any thread, harmless
  // after Stop.
  using Reply = std::function<void(std::string)>;
  // Called on the network thread; bTooLong for a datagram beyond the limit
  // (its bytes then empty).
  using Handler = std::function<void(std::string_view bytes, bool bTooLong,
                                     const std::string& strPeer, Reply reply)>;

  COscServer();
  ~COscServer();
  COscServer(const COscServer&) = delete;
  COscServer& operator=(const COscServer&) = delete;

  // Binds the IPv4 address ("0.0.0.0" or "127.0.0.1") and UDP port; returns
  // an empty string, or why it could not. A running server is stopped first.
  [[nodiscard]] std::string Start(const std::string& strAddress, unsigned short nPort,
                                  Handler handler);
  // Closes the socket before it returns.
  void Stop();
  [[nodiscard]] bool IsRunning() const noexcept { return m_pState != nullptr; }
  // The port bound (the one the system chose for port 0); 0 when off.
  [[nodiscard]] unsigned short Port() const noexcept;

  struct CState; // the running server's io_context, socket and thread

private:
  std::shared_ptr<CState> m_pState;
};
