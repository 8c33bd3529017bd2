#include "win32/banner/banner_sink.h"

#include <exdispid.h>
#include <mshtml.h>
#include <shellapi.h>
#include <shobjidl.h>

#include <utility>

#include "core/banner/banner_address.h"
#include "core/banner/banner_policy.h"
#include "win32/base/wide_text.h"

namespace gbw {

namespace {

// The scheme of an address in lower case ("https" of "HTTPS://a/b"); empty
// when there is none.
std::string SchemeOf(const std::string& address) {
  const std::size_t nColon = address.find(':');
  if (nColon == std::string::npos) {
    return {};
  }
  std::string scheme = address.substr(0, nColon);
  for (char& c : scheme) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return scheme;
}

bool IsWebScheme(const std::string& scheme) {
  return scheme == "http" || scheme == "https";
}

// The text of a string argument, given directly or by reference.
std::string ArgText(const VARIANT& v) {
  const VARIANT* p = &v;
  if (p->vt == (VT_VARIANT | VT_BYREF) && p->pvarVal != nullptr) {
    p = p->pvarVal;
  }
  if (p->vt == VT_BSTR && p->bstrVal != nullptr) {
    return Narrow(p->bstrVal);
  }
  if (p->vt == (VT_BSTR | VT_BYREF) && p->pbstrVal != nullptr && *p->pbstrVal != nullptr) {
    return Narrow(*p->pbstrVal);
  }
  return {};
}

long ArgLong(const VARIANT& v) {
  switch (v.vt) {
  case VT_I4:
    return v.lVal;
  case VT_UI4:
    return static_cast<long>(v.ulVal);
  case VT_I4 | VT_BYREF:
    return v.plVal != nullptr ? *v.plVal : 0;
  default:
    return 0;
  }
}

void SetCancel(const VARIANT& v) {
  if (v.vt == (VT_BOOL | VT_BYREF) && v.pboolVal != nullptr) {
    *v.pboolVal = VARIANT_TRUE;
  }
}

IDispatch* ArgDispatch(const VARIANT& v) {
  return v.vt == VT_DISPATCH ? v.pdispVal : nullptr;
}

} // namespace

CBannerSink::~CBannerSink() {
  Disconnect();
}

void CBannerSink::SetHandlers(Handler onDocumentComplete, Handler onNavigateError) {
  m_onDocumentComplete = std::move(onDocumentComplete);
  m_onNavigateError = std::move(onNavigateError);
}

void CBannerSink::Unadvise() {
  IConnectionPointContainer* pContainer = nullptr;
  if (SUCCEEDED(m_pBrowser->QueryInterface(__uuidof(IConnectionPointContainer),
                                           reinterpret_cast<void**>(&pContainer)))) {
    IConnectionPoint* pPoint = nullptr;
    if (SUCCEEDED(pContainer->FindConnectionPoint(__uuidof(DWebBrowserEvents2), &pPoint))) {
      pPoint->Unadvise(m_dwCookie);
      pPoint->Release();
    }
    pContainer->Release();
  }
  m_dwCookie = 0;
  m_pBrowser->Release();
}

void CBannerSink::Connect(IWebBrowser2* pBrowser) {
  if (m_pBrowser != nullptr) {
    Unadvise();
  }
  m_pBrowser = pBrowser;
  m_bWebPending = false;
  if (m_pBrowser == nullptr) {
    return;
  }
  m_pBrowser->AddRef();
  // A banner page opens no window of its own: the control shows none of
  // its dialogs (script alerts, confirmations, prompts, script errors) for
  // it. The result does not matter: a control without the property simply
  // keeps its dialogs.
  m_pBrowser->put_Silent(VARIANT_TRUE);
  IConnectionPointContainer* pContainer = nullptr;
  if (SUCCEEDED(m_pBrowser->QueryInterface(__uuidof(IConnectionPointContainer),
                                           reinterpret_cast<void**>(&pContainer)))) {
    IConnectionPoint* pPoint = nullptr;
    if (SUCCEEDED(pContainer->FindConnectionPoint(__uuidof(DWebBrowserEvents2), &pPoint))) {
      // On failure the sink simply hears nothing.
      pPoint->Advise(static_cast<IDispatch*>(this), &m_dwCookie);
      pPoint->Release();
    }
    pContainer->Release();
  }
}

void CBannerSink::Disconnect() {
  if (m_pBrowser != nullptr) {
    Unadvise();
  }
  m_pBrowser = nullptr;
  m_bWebPending = false;
}

void CBannerSink::CheckTimeout(DWORD dwNowMs) {
  if (!m_bWebPending ||
      static_cast<DWORD>(dwNowMs - m_dwWebStart) < static_cast<DWORD>(gb::kBannerRemoteTimeoutMs)) {
    return;
  }
  m_bWebPending = false;
  if (m_pBrowser != nullptr) {
    m_pBrowser->Stop();
  }
  if (m_onNavigateError) {
    m_onNavigateError();
  }
}

STDMETHODIMP CBannerSink::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) {
    return E_POINTER;
  }
  *ppv = nullptr;
  if (IsEqualIID(riid, __uuidof(DWebBrowserEvents2)) || IsEqualIID(riid, IID_IDispatch)) {
    *ppv = static_cast<IDispatch*>(this);
  } else if (IsEqualIID(riid, __uuidof(IDocHostUIHandler)) || IsEqualIID(riid, IID_IUnknown)) {
    *ppv = static_cast<IDocHostUIHandler*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CBannerSink::AddRef() {
  return ++m_dwRef;
}

STDMETHODIMP_(ULONG) CBannerSink::Release() {
  return --m_dwRef;
}

STDMETHODIMP CBannerSink::GetTypeInfoCount(UINT*) {
  return E_NOTIMPL;
}

STDMETHODIMP CBannerSink::GetTypeInfo(UINT, LCID, ITypeInfo**) {
  return E_NOTIMPL;
}

STDMETHODIMP CBannerSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return E_NOTIMPL;
}

void CBannerSink::SetUIHandlerOf(IDispatch* pDispBrowser) {
  IWebBrowser2* pBrowser = nullptr;
  if (pDispBrowser == nullptr ||
      FAILED(pDispBrowser->QueryInterface(__uuidof(IWebBrowser2),
                                          reinterpret_cast<void**>(&pBrowser)))) {
    return;
  }
  IDispatch* pDoc = nullptr;
  if (SUCCEEDED(pBrowser->get_Document(&pDoc)) && pDoc != nullptr) {
    ICustomDoc* pCustom = nullptr;
    if (SUCCEEDED(pDoc->QueryInterface(__uuidof(ICustomDoc), reinterpret_cast<void**>(&pCustom)))) {
      pCustom->SetUIHandler(static_cast<IDocHostUIHandler*>(this));
      pCustom->Release();
    }
    pDoc->Release();
  }
  pBrowser->Release();
}

bool CBannerSink::IsTopLevel(IDispatch* pDispBrowser) const {
  if (pDispBrowser == nullptr || m_pBrowser == nullptr) {
    return false;
  }
  IUnknown* pOne = nullptr;
  IUnknown* pTwo = nullptr;
  bool bSame = false;
  if (SUCCEEDED(pDispBrowser->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pOne))) &&
      SUCCEEDED(m_pBrowser->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pTwo)))) {
    bSame = pOne == pTwo;
  }
  if (pOne != nullptr) {
    pOne->Release();
  }
  if (pTwo != nullptr) {
    pTwo->Release();
  }
  return bSame;
}

bool CBannerSink::IsOwnResource(const std::string& address) const {
  // The browser may report the program's path with either separator.
  std::string slashed = m_exePath;
  for (char& c : slashed) {
    if (c == '\\') {
      c = '/';
    }
  }
  return gb::ResolveResAddress(address, m_exePath).has_value() ||
         gb::ResolveResAddress(address, slashed).has_value();
}

// BeforeNavigate2(pDisp, URL, Flags, TargetFrameName, PostData, Headers,
// Cancel), stored last first.
void CBannerSink::OnBeforeNavigate(DISPPARAMS* pParams) {
  if (pParams->cArgs < 7) {
    return;
  }
  const std::string address = ArgText(pParams->rgvarg[5]);
  const std::string scheme = SchemeOf(address);
  const bool bAllowed =
      gb::IsPaneNavigationAllowed(scheme) && (scheme != "res" || IsOwnResource(address));
  if (!bAllowed) {
    SetCancel(pParams->rgvarg[0]);
    return;
  }
  if (IsTopLevel(ArgDispatch(pParams->rgvarg[6]))) {
    m_bWebPending = IsWebScheme(scheme);
    m_dwWebStart = ::GetTickCount();
  }
}

// NewWindow3(ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl), stored last
// first. The pane never opens a window of its own.
void CBannerSink::OnNewWindow(DISPPARAMS* pParams) {
  if (pParams->cArgs < 5) {
    return;
  }
  SetCancel(pParams->rgvarg[3]);
  const bool bUser = (ArgLong(pParams->rgvarg[2]) & NWMF_USERINITED) != 0;
  const std::string address = ArgText(pParams->rgvarg[0]);
  if (gb::NewWindowVerdict(bUser, SchemeOf(address)) == gb::BannerNewWindow::kOpenInSystemBrowser) {
    ::ShellExecuteW(nullptr, L"open", Widen(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }
}

STDMETHODIMP CBannerSink::Invoke(DISPID dispIdMember, REFIID, LCID, WORD, DISPPARAMS* pDispParams,
                                 VARIANT*, EXCEPINFO*, UINT*) {
  if (pDispParams == nullptr) {
    return E_INVALIDARG;
  }
  switch (dispIdMember) {
  case DISPID_NAVIGATECOMPLETE2:
    // Every document the pane shows, frames included, gets this object as
    // its user-interface host before it is displayed.
    if (pDispParams->cArgs < 2 || pDispParams->rgvarg[1].vt != VT_DISPATCH) {
      return E_INVALIDARG;
    }
    SetUIHandlerOf(pDispParams->rgvarg[1].pdispVal);
    return S_OK;
  case DISPID_DOCUMENTCOMPLETE:
    if (pDispParams->cArgs >= 2 && IsTopLevel(ArgDispatch(pDispParams->rgvarg[1]))) {
      m_bWebPending = false;
    }
    if (m_onDocumentComplete) {
      m_onDocumentComplete();
    }
    return S_OK;
  case DISPID_NAVIGATEERROR:
    // The Cancel argument stays as the browser set it.
    if (pDispParams->cArgs >= 5 && IsTopLevel(ArgDispatch(pDispParams->rgvarg[4]))) {
      m_bWebPending = false;
    }
    if (m_onNavigateError) {
      m_onNavigateError();
    }
    return S_OK;
  case DISPID_BEFORENAVIGATE2:
    OnBeforeNavigate(pDispParams);
    return S_OK;
  case DISPID_NEWWINDOW3:
    OnNewWindow(pDispParams);
    return S_OK;
  default:
    return S_OK;
  }
}

STDMETHODIMP CBannerSink::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) {
  return S_OK; // no menu
}

STDMETHODIMP CBannerSink::GetHostInfo(DOCHOSTUIINFO* pInfo) {
  if (pInfo != nullptr) {
    if (m_bBorder3D == 0) {
      pInfo->dwFlags |= DOCHOSTUIFLAG_NO3DBORDER;
    }
    if (m_bScrollBars == 0) {
      pInfo->dwFlags |= DOCHOSTUIFLAG_SCROLL_NO;
    }
  }
  return S_OK;
}

STDMETHODIMP CBannerSink::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*,
                                 IOleInPlaceFrame*, IOleInPlaceUIWindow*) {
  return E_NOTIMPL;
}

STDMETHODIMP CBannerSink::HideUI() {
  return E_NOTIMPL;
}

STDMETHODIMP CBannerSink::UpdateUI() {
  return E_NOTIMPL;
}

STDMETHODIMP CBannerSink::EnableModeless(BOOL) {
  return E_NOTIMPL;
}

STDMETHODIMP CBannerSink::OnDocWindowActivate(BOOL) {
  return E_NOTIMPL;
}

STDMETHODIMP CBannerSink::OnFrameWindowActivate(BOOL) {
  return E_NOTIMPL;
}

STDMETHODIMP CBannerSink::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) {
  return E_NOTIMPL;
}

STDMETHODIMP CBannerSink::TranslateAccelerator(LPMSG, const GUID*, DWORD) {
  return S_OK; // handled: the browser carries out none of its shortcuts
}

STDMETHODIMP CBannerSink::GetOptionKeyPath(LPOLESTR*, DWORD) {
  return E_NOTIMPL;
}

STDMETHODIMP CBannerSink::GetDropTarget(IDropTarget*, IDropTarget**) {
  return E_NOTIMPL;
}

STDMETHODIMP CBannerSink::GetExternal(IDispatch**) {
  return E_NOTIMPL;
}

STDMETHODIMP CBannerSink::TranslateUrl(DWORD, LPWSTR, LPWSTR*) {
  return E_NOTIMPL;
}

STDMETHODIMP CBannerSink::FilterDataObject(IDataObject*, IDataObject**) {
  return E_NOTIMPL;
}

} // namespace gbw
