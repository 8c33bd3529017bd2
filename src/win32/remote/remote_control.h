#pragma once

// The remote control's life in the Windows program: the token, the shared
// HTTP server (net/http_server.h) started and stopped to match the
// settings, and the road of every request. The network thread checks a
// request (core RouteRemoteRequest) and answers refusals and the page
// itself; the state and every command wait in a bounded queue
// (gb::CRemoteQueue, 503 beyond it) that the panel's timer drains, a few each
// tick, so that no flood of commands takes a tick (a message posted for each
// request would: WM_TIMER comes only when no other message waits).

#include <windows.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

#include "core/remote/remote_access.h"
#include "core/remote/remote_hosts.h"
#include "core/remote/remote_limits.h"
#include "core/remote/osc_route.h"
#include "core/remote/remote_settings.h"
#include "net/http_server.h"
#include "net/osc_server.h"

namespace gbw {

class CRemoteControl {
public:
  using StateFn = std::function<std::string()>;
  // A command's refusal when it could not be carried out (gb::RunRemoteCommand).
  using RunFn = std::function<std::optional<gb::CRemoteError>(const gb::CRemoteCommand&)>;

  CRemoteControl(gb::CRemoteSettings& settings, int nTabCount, StateFn state, StateFn profiles,
                 RunFn run);
  ~CRemoteControl();
  CRemoteControl(const CRemoteControl&) = delete;
  CRemoteControl& operator=(const CRemoteControl&) = delete;

  // Starts, restarts or stops the server as the settings say. Returns what
  // the user must be told (the port in use, a token file replaced); empty
  // when there is nothing to say.
  std::wstring Apply();
  // A new token (the old one is refused from now on); a message as Apply.
  std::wstring NewToken();
  // Stops the server (the port is free when it returns); queued requests
  // are dropped.
  void Stop();
  // The language of the answers' error messages: the panel's, set at each
  // start and on every language switch (the network thread reads it).
  void SetLanguage(gb::ELanguage language) noexcept { m_server.SetLanguage(language); }
  // On the GUI thread, once a tick: runs the oldest queued requests (at
  // most gb::kRemoteRunsPerTick) and answers them; how many it ran.
  std::size_t RunQueued();

  [[nodiscard]] bool IsRunning() const noexcept { return m_server.IsRunning(); }
  // The address to type, token included; empty while the server is off.
  [[nodiscard]] std::wstring Address() const;
  // The OSC server's line for the dialog (off, its port and counts, or why
  // it could not start) and an example message.
  [[nodiscard]] std::wstring OscStatus() const;
  [[nodiscard]] bool IsOscRunning() const noexcept { return m_osc.IsRunning(); }
  // The dialog's label that shows OscStatus: RunQueued updates it when the
  // counts move, while the window lives.
  void SetOscLabel(HWND hDialog, int nId) noexcept {
    m_hOscDialog = hDialog;
    m_nOscLabel = nId;
  }

private:
  struct CJob {
    gb::CRemoteRouted routed;
    CHttpServer::Reply reply;
  };
  void Handle(CHttpServer::CRequest&& request, CHttpServer::Reply reply);
  // On the network thread: one datagram of the OSC server.
  void HandleOsc(std::string_view bytes, bool bTooLong, COscServer::Reply reply);
  std::wstring LoadToken(bool bReplace);

  gb::CRemoteSettings& m_settings;
  const int m_nTabCount;
  StateFn m_state;
  StateFn m_profiles; // the saved profiles' names
  RunFn m_run;
  std::string m_strPage;
  std::wstring m_strHostAddress;
  int m_nPortRunning = 0;

  // Shared with the network thread.
  mutable std::mutex m_mutex;
  std::string m_strToken;
  gb::CRemoteHostList m_hosts;
  gb::CRemoteQueue<CJob> m_jobs;
  gb::COscCounts m_oscCounts;
  gb::COscCounts m_oscCountsShown;
  std::string m_strOscError; // why the OSC port could not be bound
  HWND m_hOscDialog = nullptr;
  int m_nOscLabel = 0;

  CHttpServer m_server;
  COscServer m_osc;
};

} // namespace gbw
