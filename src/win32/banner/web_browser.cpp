#include "win32/banner/web_browser.h"

#include "win32/base/wide_text.h"

namespace gbw {

namespace {

// The system's WebBrowser control.
constexpr CLSID kClsidWebBrowser = {
    0x8856f961, 0x340a, 0x11d0, {0xa9, 0x6b, 0x00, 0xc0, 0x4f, 0xd7, 0x05, 0xa2}};

} // namespace

// -- the container ------------------------------------------------------

STDMETHODIMP CBrowserSite::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) {
    return E_POINTER;
  }
  *ppv = nullptr;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite)) {
    *ppv = static_cast<IOleClientSite*>(this);
  } else if (IsEqualIID(riid, IID_IOleWindow) || IsEqualIID(riid, IID_IOleInPlaceSite)) {
    *ppv = static_cast<IOleInPlaceSite*>(this);
  } else if (IsEqualIID(riid, IID_IOleInPlaceUIWindow) || IsEqualIID(riid, IID_IOleInPlaceFrame)) {
    *ppv = static_cast<IOleInPlaceFrame*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CBrowserSite::AddRef() {
  return ++m_nRef;
}

STDMETHODIMP_(ULONG) CBrowserSite::Release() {
  return --m_nRef;
}

STDMETHODIMP CBrowserSite::SaveObject() {
  return E_NOTIMPL;
}

STDMETHODIMP CBrowserSite::GetMoniker(DWORD, DWORD, IMoniker** ppmk) {
  if (ppmk != nullptr) {
    *ppmk = nullptr;
  }
  return E_NOTIMPL;
}

STDMETHODIMP CBrowserSite::GetContainer(IOleContainer** ppContainer) {
  if (ppContainer != nullptr) {
    *ppContainer = nullptr;
  }
  return E_NOINTERFACE;
}

STDMETHODIMP CBrowserSite::ShowObject() {
  return S_OK;
}

STDMETHODIMP CBrowserSite::OnShowWindow(BOOL) {
  return S_OK;
}

STDMETHODIMP CBrowserSite::RequestNewObjectLayout() {
  return E_NOTIMPL;
}

STDMETHODIMP CBrowserSite::GetWindow(HWND* phwnd) {
  if (phwnd == nullptr) {
    return E_POINTER;
  }
  *phwnd = m_pOwner->m_hWnd;
  return S_OK;
}

STDMETHODIMP CBrowserSite::ContextSensitiveHelp(BOOL) {
  return E_NOTIMPL;
}

STDMETHODIMP CBrowserSite::CanInPlaceActivate() {
  return S_OK;
}

STDMETHODIMP CBrowserSite::OnInPlaceActivate() {
  return S_OK;
}

STDMETHODIMP CBrowserSite::OnUIActivate() {
  return S_OK;
}

STDMETHODIMP CBrowserSite::GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
                                            LPRECT lprcPosRect, LPRECT lprcClipRect,
                                            LPOLEINPLACEFRAMEINFO lpFrameInfo) {
  if (ppFrame == nullptr || ppDoc == nullptr || lprcPosRect == nullptr || lprcClipRect == nullptr ||
      lpFrameInfo == nullptr) {
    return E_POINTER;
  }
  *ppFrame = static_cast<IOleInPlaceFrame*>(this);
  AddRef();
  *ppDoc = nullptr;
  ::GetClientRect(m_pOwner->m_hWnd, lprcPosRect);
  *lprcClipRect = *lprcPosRect;
  lpFrameInfo->cb = sizeof(OLEINPLACEFRAMEINFO);
  lpFrameInfo->fMDIApp = FALSE;
  lpFrameInfo->hwndFrame = ::GetAncestor(m_pOwner->m_hWnd, GA_ROOT);
  lpFrameInfo->haccel = nullptr;
  lpFrameInfo->cAccelEntries = 0;
  return S_OK;
}

STDMETHODIMP CBrowserSite::Scroll(SIZE) {
  return E_NOTIMPL;
}

STDMETHODIMP CBrowserSite::OnUIDeactivate(BOOL) {
  return S_OK;
}

STDMETHODIMP CBrowserSite::OnInPlaceDeactivate() {
  return S_OK;
}

STDMETHODIMP CBrowserSite::DiscardUndoState() {
  return E_NOTIMPL;
}

STDMETHODIMP CBrowserSite::DeactivateAndUndo() {
  return E_NOTIMPL;
}

STDMETHODIMP CBrowserSite::OnPosRectChange(LPCRECT) {
  m_pOwner->FitControl();
  return S_OK;
}

STDMETHODIMP CBrowserSite::GetBorder(LPRECT) {
  return INPLACE_E_NOTOOLSPACE;
}

STDMETHODIMP CBrowserSite::RequestBorderSpace(LPCBORDERWIDTHS) {
  return INPLACE_E_NOTOOLSPACE;
}

STDMETHODIMP CBrowserSite::SetBorderSpace(LPCBORDERWIDTHS) {
  return S_OK;
}

STDMETHODIMP CBrowserSite::SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) {
  return S_OK;
}

STDMETHODIMP CBrowserSite::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) {
  return E_NOTIMPL;
}

STDMETHODIMP CBrowserSite::SetMenu(HMENU, HOLEMENU, HWND) {
  return S_OK;
}

STDMETHODIMP CBrowserSite::RemoveMenus(HMENU) {
  return E_NOTIMPL;
}

STDMETHODIMP CBrowserSite::SetStatusText(LPCOLESTR) {
  return S_OK;
}

STDMETHODIMP CBrowserSite::EnableModeless(BOOL) {
  return S_OK;
}

STDMETHODIMP CBrowserSite::TranslateAccelerator(LPMSG, WORD) {
  return S_FALSE;
}

// -- the pane -------------------------------------------------------------

void CWebBrowser::RegisterHostClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = 0;
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kWebHostClass;
  ::RegisterClassExW(&wc);
}

CWebBrowser::~CWebBrowser() {
  Close();
}

bool CWebBrowser::Attach(HWND hHost) {
  m_hWnd = hHost;
  if (m_hWnd == nullptr) {
    return false;
  }
  IOleObject* pObject = nullptr;
  if (FAILED(::CoCreateInstance(kClsidWebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                reinterpret_cast<void**>(&pObject))) ||
      pObject == nullptr) {
    return false;
  }
  m_pObject = pObject;
  RECT rc{};
  ::GetClientRect(m_hWnd, &rc);
  if (FAILED(m_pObject->SetClientSite(static_cast<IOleClientSite*>(&m_site))) ||
      FAILED(::OleSetContainedObject(m_pObject, TRUE)) ||
      FAILED(m_pObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr,
                               static_cast<IOleClientSite*>(&m_site), 0, m_hWnd, &rc)) ||
      FAILED(m_pObject->QueryInterface(__uuidof(IWebBrowser2),
                                       reinterpret_cast<void**>(&m_pBrowser)))) {
    Close();
    return false;
  }
  // Pages show in the pane only; no dialog of the browser's own.
  m_pBrowser->put_Silent(VARIANT_TRUE);
  m_pBrowser->put_RegisterAsDropTarget(VARIANT_FALSE);
  return true;
}

void CWebBrowser::Close() {
  if (m_pBrowser != nullptr) {
    m_pBrowser->Stop();
    m_pBrowser->Release();
    m_pBrowser = nullptr;
  }
  if (m_pObject != nullptr) {
    IOleInPlaceObject* pInPlace = nullptr;
    if (SUCCEEDED(m_pObject->QueryInterface(IID_IOleInPlaceObject,
                                            reinterpret_cast<void**>(&pInPlace)))) {
      pInPlace->InPlaceDeactivate();
      pInPlace->Release();
    }
    m_pObject->Close(OLECLOSE_NOSAVE);
    m_pObject->SetClientSite(nullptr);
    m_pObject->Release();
    m_pObject = nullptr;
  }
}

IDispatch* CWebBrowser::GetDocument() const {
  IDispatch* pDoc = nullptr;
  if (m_pBrowser == nullptr || FAILED(m_pBrowser->get_Document(&pDoc))) {
    return nullptr;
  }
  return pDoc;
}

void CWebBrowser::Navigate2(const std::string& address) {
  if (m_pBrowser == nullptr) {
    return;
  }
  VARIANT vUrl;
  ::VariantInit(&vUrl);
  vUrl.vt = VT_BSTR;
  vUrl.bstrVal = ::SysAllocString(Widen(address).c_str());
  VARIANT vEmpty;
  ::VariantInit(&vEmpty);
  m_pBrowser->Navigate2(&vUrl, &vEmpty, &vEmpty, &vEmpty, &vEmpty);
  ::VariantClear(&vUrl);
  ::VariantClear(&vEmpty);
}

void CWebBrowser::MoveWindow(const RECT& rc) {
  if (m_hWnd == nullptr) {
    return;
  }
  ::MoveWindow(m_hWnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, FALSE);
  FitControl();
}

void CWebBrowser::FitControl() {
  if (m_pObject == nullptr) {
    return;
  }
  IOleInPlaceObject* pInPlace = nullptr;
  if (SUCCEEDED(
          m_pObject->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&pInPlace)))) {
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    pInPlace->SetObjectRects(&rc, &rc);
    pInPlace->Release();
  }
}

} // namespace gbw
