#pragma once

// The remote control's life in the Windows program: the token, the shared
// HTTP server (net/http_server.h) started and stopped to match the
// settings, and the road of every request. The network thread checks a
// request (core RouteRemoteRequest) and answers refusals and the page
// itself; the state and every command wait in a queue, a posted message
// wakes the panel, and the GUI thread runs them there, between ticks.

#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/remote/remote_access.h"
#include "core/remote/remote_settings.h"
#include "net/http_server.h"

namespace gbw {

// Posted to the panel when a request waits for the GUI thread.
inline constexpr UINT kRemoteWakeMessage = WM_APP + 170;

class CRemoteControl {
public:
  using StateFn = std::function<std::string()>;
  using RunFn = std::function<void(const gb::CRemoteCommand&)>;

  CRemoteControl(gb::CRemoteSettings& settings, int nTabCount, StateFn state, RunFn run);
  ~CRemoteControl();
  CRemoteControl(const CRemoteControl&) = delete;
  CRemoteControl& operator=(const CRemoteControl&) = delete;

  // The window that receives kRemoteWakeMessage (the panel).
  void SetWindow(HWND hWnd) noexcept { m_hWnd = hWnd; }
  // Starts, restarts or stops the server as the settings say. Returns what
  // the user must be told (the port in use, a token file replaced); empty
  // when there is nothing to say.
  std::wstring Apply();
  // A new token (the old one is refused from now on); a message as Apply.
  std::wstring NewToken();
  // Stops the server (the port is free when it returns); queued requests
  // are dropped.
  void Stop();
  // On the GUI thread, at kRemoteWakeMessage: runs the queued requests.
  void RunQueued();

  [[nodiscard]] bool IsRunning() const noexcept { return m_server.IsRunning(); }
  // The address to type, token included; empty while the server is off.
  [[nodiscard]] std::wstring Address() const;

private:
  struct CJob {
    gb::CRemoteRouted routed;
    CHttpServer::Reply reply;
  };
  void Handle(CHttpServer::CRequest&& request, CHttpServer::Reply reply);
  std::wstring LoadToken(bool bReplace);

  gb::CRemoteSettings& m_settings;
  const int m_nTabCount;
  StateFn m_state;
  RunFn m_run;
  std::string m_strPage;
  std::wstring m_strHostAddress;
  int m_nPortRunning = 0;
  HWND m_hWnd = nullptr;

  // Shared with the network thread.
  mutable std::mutex m_mutex;
  std::string m_strToken;
  std::vector<std::string> m_hosts;
  std::deque<CJob> m_jobs;

  CHttpServer m_server;
};

} // namespace gbw
