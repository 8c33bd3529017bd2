#pragma once

#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

#include "core/remote/remote_access.h"
#include "core/remote/remote_command.h"
#include "core/remote/remote_hosts.h"
#include "core/remote/remote_limits.h"
#include "core/remote/osc_route.h"
#include "core/remote/remote_settings.h"
#include "net/http_server.h"
#include "net/osc_server.h"

// The remote control's life on the GUI side: the token, the server started
// and stopped to match the settings, and the road of every request. The
// network thread checks a request (core RouteRemoteRequest) and answers
// refusals and the page itself; the state and every command wait in a
// bounded queue (gb::CRemoteQueue, 503 beyond it) that the GUI thread's
// timer drains, a few each tick, so that no flood of commands takes a tick.
class CRemoteControl : public QObject {
  Q_OBJECT
public:
  using StateFn = std::function<std::string()>;
  // A command's refusal when it could not be carried out (gb::RunRemoteCommand).
  using RunFn = std::function<std::optional<gb::CRemoteError>(const gb::CRemoteCommand&)>;

  CRemoteControl(gb::CRemoteSettings& settings, int nTabCount, StateFn state, StateFn profiles,
                 RunFn run, QObject* pParent = nullptr);
  ~CRemoteControl() override;

  // Starts, restarts or stops the server as the settings say. Returns what
  // the user must be told (the port in use, a token file replaced); empty
  // when there is nothing to say.
  QString Apply();
  // A new token (the old one is refused from now on); a message as Apply.
  QString NewToken();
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
  [[nodiscard]] QString Address() const;
  // The OSC server's line for the dialog (off, its port and counts, or why
  // it could not start) and an example message.
  [[nodiscard]] QString OscStatus() const;
  [[nodiscard]] bool IsOscRunning() const noexcept { return m_osc.IsRunning(); }

signals:
  // The server started, stopped or took a new token.
  void Changed();

private:
  struct CJob {
    gb::CRemoteRouted routed;
    CHttpServer::Reply reply;
  };
  void Handle(CHttpServer::CRequest&& request, CHttpServer::Reply reply);
  // On the network thread: one datagram of the OSC server.
  void HandleOsc(std::string_view bytes, bool bTooLong, COscServer::Reply reply);
  [[nodiscard]] QString LoadToken(bool bReplace);

  gb::CRemoteSettings& m_settings;
  const int m_nTabCount;
  StateFn m_state;
  StateFn m_profiles; // the saved profiles' names
  RunFn m_run;
  std::string m_strPage;
  QString m_strHostAddress;
  int m_nPortRunning = 0;

  // Read by the network thread, written by the GUI thread.
  mutable std::mutex m_mutex;
  std::string m_strToken;
  gb::CRemoteHostList m_hosts;
  gb::CRemoteQueue<CJob> m_jobs;
  gb::COscCounts m_oscCounts;
  gb::COscCounts m_oscCountsShown; // on the GUI thread: the counts the dialog shows
  std::string m_strOscError;       // why the OSC port could not be bound

  CHttpServer m_server;
  COscServer m_osc;
};
