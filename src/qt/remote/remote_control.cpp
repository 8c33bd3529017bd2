#include "qt/remote/remote_control.h"

#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

#include "core/remote/remote_access.h"
#include "core/remote/remote_notice.h"
#include "core/remote/remote_token.h"
#include "net/osc_reading.h"
#include "qt/app/ui_language.h"

namespace {

// This machine's names and addresses, as a Host header may give them.
std::vector<std::string> OwnHosts() {
  std::vector<std::string> hosts = {"localhost", "127.0.0.1", "::1"};
  const QString strName = QHostInfo::localHostName();
  if (!strName.isEmpty()) {
    hosts.push_back(strName.toStdString());
    hosts.push_back((strName + QStringLiteral(".local")).toStdString());
  }
  for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
    QHostAddress plain = address;
    plain.setScopeId(QString());
    hosts.push_back(plain.toString().toStdString());
  }
  return hosts;
}

// The address a phone on the same network reaches: the first IPv4 address
// of an interface that is up and not the loopback.
QString LanAddress() {
  for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
    const auto flags = iface.flags();
    if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
        (flags & QNetworkInterface::IsLoopBack)) {
      continue;
    }
    for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
      if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
        return entry.ip().toString();
      }
    }
  }
  return QStringLiteral("127.0.0.1");
}

} // namespace

CRemoteControl::CRemoteControl(gb::CRemoteSettings& settings, int nTabCount, StateFn state,
                               StateFn profiles, RunFn run, QObject* pParent)
    : QObject(pParent), m_settings(settings), m_nTabCount(nTabCount), m_state(std::move(state)),
      m_profiles(std::move(profiles)), m_run(std::move(run)), m_hosts(&OwnHosts) {
  QFile page(QStringLiteral(":/remote/remote.html"));
  if (page.open(QIODevice::ReadOnly)) {
    m_strPage = page.readAll().toStdString();
  }
}

CRemoteControl::~CRemoteControl() {
  m_osc.Stop();
  m_server.Stop();
}

QString CRemoteControl::LoadToken(bool bReplace) {
  const std::string strPath = gb::TokenFilePath();
  const gb::CTokenResult result =
      bReplace ? gb::ReplaceToken(strPath) : gb::LoadOrCreateToken(strPath);
  {
    std::lock_guard lock(m_mutex);
    m_strToken = result.strToken;
  }
  return QString::fromStdString(gb::TokenNotice(result.status, strPath, true, CurrentUiLanguage()));
}

QString CRemoteControl::Apply() {
  if (!m_settings.m_bEnabled && !m_settings.m_bOscEnabled) {
    Stop();
    return {};
  }
  QString strNotice;
  bool bHaveToken = false;
  {
    std::lock_guard lock(m_mutex);
    bHaveToken = !m_strToken.empty();
  }
  if (!bHaveToken) {
    strNotice = LoadToken(false);
    std::lock_guard lock(m_mutex);
    if (m_strToken.empty()) {
      return strNotice;
    }
  }
  {
    std::lock_guard lock(m_mutex);
    m_hosts.Read();
  }
  // Both servers answer in the panel's language.
  m_server.SetLanguage(CurrentUiLanguage());
  // The OSC server runs on its own switch, with the same token.
  std::string strOscError;
  if (m_settings.m_bOscEnabled) {
    strOscError = m_osc.Start(
        m_settings.m_bOscLoopbackOnly ? "127.0.0.1" : "0.0.0.0",
        static_cast<unsigned short>(m_settings.m_nOscPort),
        [this](std::string_view bytes, bool bTooLong, const std::string&, COscServer::Reply reply) {
          HandleOsc(bytes, bTooLong, std::move(reply));
        });
  } else {
    m_osc.Stop();
  }
  {
    std::lock_guard lock(m_mutex);
    m_strOscError = strOscError;
  }
  if (!m_settings.m_bEnabled) {
    m_server.Stop();
    m_nPortRunning = 0;
    emit Changed();
    return strNotice;
  }
  const bool bLoopback = m_settings.m_bLoopbackOnly != 0;
  const std::string strError = m_server.Start(
      bLoopback ? "127.0.0.1" : "0.0.0.0", static_cast<unsigned short>(m_settings.m_nPort),
      [this](CHttpServer::CRequest&& request, CHttpServer::Reply reply) {
        Handle(std::move(request), std::move(reply));
      });
  m_strHostAddress = bLoopback ? QStringLiteral("127.0.0.1") : LanAddress();
  m_nPortRunning = m_settings.m_nPort;
  emit Changed();
  if (!strError.empty()) {
    const QString strFailed =
        QString::fromStdString(gb::PortNotice(m_settings.m_nPort, strError, CurrentUiLanguage()));
    return strNotice.isEmpty() ? strFailed : strNotice + QLatin1Char('\n') + strFailed;
  }
  return strNotice;
}

QString CRemoteControl::NewToken() {
  const QString strNotice = LoadToken(true);
  emit Changed();
  return strNotice;
}

void CRemoteControl::Stop() {
  const bool bWasRunning = m_server.IsRunning() || m_osc.IsRunning();
  m_osc.Stop();
  m_server.Stop();
  gb::CRemoteQueue<CJob> dropped;
  {
    std::lock_guard lock(m_mutex);
    std::swap(dropped, m_jobs);
  }
  if (bWasRunning) {
    emit Changed();
  }
}

QString CRemoteControl::Address() const {
  if (!m_server.IsRunning()) {
    return {};
  }
  std::lock_guard lock(m_mutex);
  return QStringLiteral("http://%1:%2/?token=%3")
      .arg(m_strHostAddress)
      .arg(m_nPortRunning)
      .arg(QString::fromStdString(m_strToken));
}

void CRemoteControl::Handle(CHttpServer::CRequest&& request, CHttpServer::Reply reply) {
  // On the network thread: nothing here touches a widget or the settings.
  const gb::ELanguage language = m_server.Language();
  gb::CRemoteRouted routed;
  bool bQueued = false;
  {
    std::lock_guard lock(m_mutex);
    m_hosts.Follow(request.strHost, request.strOrigin);
    const gb::CRemoteRequest view{request.strMethod,   request.strTarget,        request.strHost,
                                  request.strOrigin,   request.strAuthorization, request.strBody,
                                  request.bBodyTooLong};
    routed = gb::RouteRemoteRequest(view, gb::CRemoteAccess{m_strToken, m_hosts.Hosts(), language},
                                    m_nTabCount);
    if (routed.route == gb::ERemoteRoute::kState || routed.route == gb::ERemoteRoute::kCommand ||
        routed.route == gb::ERemoteRoute::kProfiles) {
      CJob job{routed, std::move(reply)};
      bQueued = m_jobs.Push(job);
      if (!bQueued) {
        reply = std::move(job.reply);
      }
    }
  }
  switch (routed.route) {
  case gb::ERemoteRoute::kError:
    reply({routed.error.nStatus, "application/json", routed.error.Document()});
    return;
  case gb::ERemoteRoute::kPage:
    reply({200, "text/html; charset=utf-8", m_strPage});
    return;
  case gb::ERemoteRoute::kState:
  case gb::ERemoteRoute::kCommand:
  case gb::ERemoteRoute::kProfiles:
    if (!bQueued) {
      const gb::CRemoteError busy = gb::RemoteBusyError(language);
      reply({busy.nStatus, "application/json", busy.Document(), gb::kRemoteRetryAfterSeconds});
    }
    return;
  }
}

QString CRemoteControl::OscStatus() const {
  std::lock_guard lock(m_mutex);
  const gb::ELanguage language = CurrentUiLanguage();
  return QString::fromStdString(
      gb::OscStatusLine(m_settings.m_bOscEnabled != 0, m_settings.m_nOscPort, m_strOscError,
                        m_oscCounts, language) +
      "\n" + gb::OscExampleLine(m_osc.IsRunning() ? m_strToken : "", language));
}

void CRemoteControl::HandleOsc(std::string_view bytes, bool bTooLong, COscServer::Reply reply) {
  // On the network thread, as Handle. A state or command is answered with
  // the state, as over HTTP, but as an OSC message to its sender.
  std::vector<gb::COscMessage> messages;
  const gb::EOscRead read =
      bTooLong ? gb::EOscRead::kTooLong
               : gb::ReadOscPacket(
                     std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()),
                     messages);
  std::lock_guard lock(m_mutex);
  gb::RouteOscPacket(
      read, messages, m_strToken, m_nTabCount, m_server.Language(), m_oscCounts,
      [this, &reply](const gb::CRemoteRouted& routed) {
        CJob job{routed, [reply](CHttpServer::CResponse response) {
                   reply(gb::OscStateReply(response.strBody));
                 }};
        return m_jobs.Push(job);
      },
      reply);
}

std::size_t CRemoteControl::RunQueued() {
  std::vector<CJob> jobs;
  bool bCountsMoved = false;
  {
    std::lock_guard lock(m_mutex);
    jobs = m_jobs.TakeForTick();
    bCountsMoved = m_oscCounts.nTaken != m_oscCountsShown.nTaken ||
                   m_oscCounts.nDropped != m_oscCountsShown.nDropped;
    m_oscCountsShown = m_oscCounts;
  }
  if (bCountsMoved) {
    emit Changed();
  }
  for (CJob& job : jobs) {
    if (job.routed.route == gb::ERemoteRoute::kProfiles) {
      job.reply({200, "application/json", m_profiles()});
      continue;
    }
    if (job.routed.route == gb::ERemoteRoute::kCommand) {
      if (const std::optional<gb::CRemoteError> refused = m_run(job.routed.command)) {
        job.reply({refused->nStatus, "application/json", refused->Document()});
        continue;
      }
    }
    job.reply({200, "application/json", m_state()});
  }
  return jobs.size();
}
