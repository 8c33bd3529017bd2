#include "win32/base/ui_language.h"
#include "win32/remote/remote_control.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <iphlpapi.h>

#include "core/remote/remote_notice.h"
#include "core/remote/remote_token.h"
#include "net/osc_reading.h"
#include "win32/base/wide_text.h"
#include "win32/res/resource.h"

namespace gbw {

namespace {

// The adapters with their unicast addresses (nullptr when none can be read).
std::vector<BYTE> Adapters() {
  ULONG cb = 16 * 1024;
  std::vector<BYTE> buffer;
  for (int nTry = 0; nTry < 3; ++nTry) {
    buffer.resize(cb);
    const ULONG nResult = ::GetAdaptersAddresses(
        AF_UNSPEC, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
        nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &cb);
    if (nResult == ERROR_SUCCESS)
      return buffer;
    if (nResult != ERROR_BUFFER_OVERFLOW)
      break;
  }
  return {};
}

std::string AddressText(const SOCKADDR* pAddr) {
  char szText[INET6_ADDRSTRLEN] = {};
  if (pAddr->sa_family == AF_INET)
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(pAddr)->sin_addr, szText,
                sizeof szText);
  else if (pAddr->sa_family == AF_INET6)
    ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(pAddr)->sin6_addr, szText,
                sizeof szText);
  return szText;
}

// This machine's names and addresses, as a Host header may give them; and
// the address a phone on the same network reaches: the first IPv4 address
// of an adapter that is up and not the loopback.
void OwnHosts(std::vector<std::string>& hosts, std::string& strLan) {
  hosts = {"localhost", "127.0.0.1", "::1"};
  strLan = "127.0.0.1";
  for (const COMPUTER_NAME_FORMAT format :
       {ComputerNameDnsHostname, ComputerNameDnsFullyQualified, ComputerNameNetBIOS}) {
    wchar_t szName[256] = {};
    DWORD cch = 256;
    if (::GetComputerNameExW(format, szName, &cch) && cch > 0) {
      hosts.push_back(Narrow(szName));
      if (format == ComputerNameDnsHostname)
        hosts.push_back(Narrow(szName) + ".local");
    }
  }
  std::vector<BYTE> buffer = Adapters();
  bool bLanFound = false;
  for (auto* pAdapter = buffer.empty() ? nullptr
                                       : reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data());
       pAdapter != nullptr; pAdapter = pAdapter->Next) {
    const bool bLan =
        pAdapter->OperStatus == IfOperStatusUp && pAdapter->IfType != IF_TYPE_SOFTWARE_LOOPBACK;
    for (auto* pUnicast = pAdapter->FirstUnicastAddress; pUnicast != nullptr;
         pUnicast = pUnicast->Next) {
      const SOCKADDR* pAddr = pUnicast->Address.lpSockaddr;
      const std::string strAddress = AddressText(pAddr);
      if (strAddress.empty())
        continue;
      hosts.push_back(strAddress);
      if (bLan && !bLanFound && pAddr->sa_family == AF_INET) {
        strLan = strAddress;
        bLanFound = true;
      }
    }
  }
}

// The phone page, built into the executable.
std::string PageResource() {
  const HMODULE hModule = ::GetModuleHandleW(nullptr);
  const HRSRC hRes = ::FindResourceW(hModule, MAKEINTRESOURCEW(IDR_REMOTE_PAGE), RT_RCDATA);
  const HGLOBAL hData = hRes != nullptr ? ::LoadResource(hModule, hRes) : nullptr;
  const void* pData = hData != nullptr ? ::LockResource(hData) : nullptr;
  if (pData == nullptr)
    return {};
  return std::string(static_cast<const char*>(pData), ::SizeofResource(hModule, hRes));
}

// A system message (in the system's code page) as UTF-16.
std::wstring FromCodePage(const std::string& text) {
  const int cch =
      ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(cch > 0 ? cch : 0), L'\0');
  if (cch > 0)
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), cch);
  return wide;
}

} // namespace

CRemoteControl::CRemoteControl(gb::CRemoteSettings& settings, int nTabCount, StateFn state,
                               StateFn profiles, RunFn run)
    : m_settings(settings), m_nTabCount(nTabCount), m_state(std::move(state)),
      m_profiles(std::move(profiles)), m_run(std::move(run)), m_strPage(PageResource()),
      m_hosts([] {
        std::vector<std::string> hosts;
        std::string strLan;
        OwnHosts(hosts, strLan);
        return hosts;
      }) {}

CRemoteControl::~CRemoteControl() {
  Stop();
}

std::wstring CRemoteControl::LoadToken(bool bReplace) {
  const std::string strPath = gb::TokenFilePath();
  const gb::CTokenResult result =
      bReplace ? gb::ReplaceToken(strPath) : gb::LoadOrCreateToken(strPath);
  {
    std::lock_guard lock(m_mutex);
    m_strToken = result.strToken;
  }
  return Widen(gb::TokenNotice(result.status, strPath, false, CurrentUiLanguage()));
}

std::wstring CRemoteControl::Apply() {
  if (m_settings.m_bEnabled == 0 && m_settings.m_bOscEnabled == 0) {
    Stop();
    return {};
  }
  std::wstring strNotice;
  bool bHaveToken = false;
  {
    std::lock_guard lock(m_mutex);
    bHaveToken = !m_strToken.empty();
  }
  if (!bHaveToken) {
    strNotice = LoadToken(false);
    std::lock_guard lock(m_mutex);
    if (m_strToken.empty())
      return strNotice;
  }
  std::vector<std::string> hosts;
  std::string strLan;
  OwnHosts(hosts, strLan);
  {
    std::lock_guard lock(m_mutex);
    m_hosts.Read();
  }
  const bool bLoopback = m_settings.m_bLoopbackOnly != 0;
  Stop();
  // Both servers answer in the panel's language.
  m_server.SetLanguage(CurrentUiLanguage());
  // The OSC server runs on its own switch, with the same token.
  std::string strOscError;
  if (m_settings.m_bOscEnabled != 0) {
    strOscError = m_osc.Start(
        m_settings.m_bOscLoopbackOnly != 0 ? "127.0.0.1" : "0.0.0.0",
        static_cast<unsigned short>(m_settings.m_nOscPort),
        [this](std::string_view bytes, bool bTooLong, const std::string&, COscServer::Reply reply) {
          HandleOsc(bytes, bTooLong, std::move(reply));
        });
  }
  {
    std::lock_guard lock(m_mutex);
    m_strOscError = Narrow(FromCodePage(strOscError));
  }
  if (m_settings.m_bEnabled == 0)
    return strNotice;
  const std::string strError = m_server.Start(
      bLoopback ? "127.0.0.1" : "0.0.0.0", static_cast<unsigned short>(m_settings.m_nPort),
      [this](CHttpServer::CRequest&& request, CHttpServer::Reply reply) {
        Handle(std::move(request), std::move(reply));
      });
  m_strHostAddress = bLoopback ? L"127.0.0.1" : Widen(strLan);
  m_nPortRunning = m_settings.m_nPort;
  if (!strError.empty()) {
    const std::wstring strFailed = Widen(
        gb::PortNotice(m_settings.m_nPort, Narrow(FromCodePage(strError)), CurrentUiLanguage()));
    return strNotice.empty() ? strFailed : strNotice + L"\r\n" + strFailed;
  }
  return strNotice;
}

std::wstring CRemoteControl::NewToken() {
  return LoadToken(true);
}

void CRemoteControl::Stop() {
  m_osc.Stop();
  m_server.Stop();
  gb::CRemoteQueue<CJob> dropped;
  {
    std::lock_guard lock(m_mutex);
    std::swap(dropped, m_jobs);
  }
}

std::wstring CRemoteControl::Address() const {
  if (!m_server.IsRunning())
    return {};
  std::lock_guard lock(m_mutex);
  return L"http://" + m_strHostAddress + L":" + std::to_wstring(m_nPortRunning) + L"/?token=" +
         Widen(m_strToken);
}

void CRemoteControl::Handle(CHttpServer::CRequest&& request, CHttpServer::Reply reply) {
  // On the network thread: nothing here touches a window or the settings.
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
      if (!bQueued)
        reply = std::move(job.reply);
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

std::wstring CRemoteControl::OscStatus() const {
  std::lock_guard lock(m_mutex);
  const gb::ELanguage language = CurrentUiLanguage();
  return Widen(gb::OscStatusLine(m_settings.m_bOscEnabled != 0, m_settings.m_nOscPort,
                                 m_strOscError, m_oscCounts, language) +
               "\r\n" + gb::OscExampleLine(m_osc.IsRunning() ? m_strToken : "", language));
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
  if (bCountsMoved && m_hOscDialog != nullptr && ::IsWindow(m_hOscDialog))
    ::SetDlgItemTextW(m_hOscDialog, m_nOscLabel, OscStatus().c_str());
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

} // namespace gbw
