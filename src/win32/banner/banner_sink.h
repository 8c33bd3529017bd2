#pragma once

// The COM object that serves one banner pane: the event sink of its
// browser (DWebBrowserEvents2 through the browser's connection point) and
// the user-interface host of every document the pane shows (set with
// ICustomDoc::SetUIHandler as each navigation completes): no context menu,
// no 3D border, no scroll bars, no browser shortcut keys.
//
// The pane's policy lives here too: a navigation of the pane (or a frame in
// it) goes only to the program's own res: pages and to web pages; a new
// window is never opened by the pane: one the user asked for with a click
// goes to the system's browser when it is a web address, a pop-up is
// refused. A web navigation of the pane that has not finished after the
// timeout counts as failed.
//
// The object is held by value by the control panel and lives and dies with
// it: Release never destroys it.

#include <functional>
#include <string>

#include <windows.h>
#include <exdisp.h>
#include <mshtmhst.h>

namespace gbw {

class CBannerSink : public IDispatch, public IDocHostUIHandler {
public:
  using Handler = std::function<void()>;

  CBannerSink() = default;
  CBannerSink(const CBannerSink&) = delete;
  CBannerSink& operator=(const CBannerSink&) = delete;
  virtual ~CBannerSink();

  // The panel's handlers of the two events the pane logic knows.
  void SetHandlers(Handler onDocumentComplete, Handler onNavigateError);
  // The running program's full path, against which res: addresses resolve.
  void SetExePath(std::string exePath) { m_exePath = std::move(exePath); }

  // Connects to the browser (which may be null), dropping any earlier one.
  void Connect(IWebBrowser2* pBrowser);
  void Disconnect();
  // Called periodically: a web navigation older than the timeout is
  // stopped and reported as failed.
  void CheckTimeout(DWORD dwNowMs);

  // IUnknown (both tables).
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IDispatch.
  STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override;
  STDMETHODIMP GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                             DISPID* rgDispId) override;
  STDMETHODIMP Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                      DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                      UINT* puArgErr) override;

  // IDocHostUIHandler.
  STDMETHODIMP ShowContextMenu(DWORD dwID, POINT* ppt, IUnknown* pcmdtReserved,
                               IDispatch* pdispReserved) override;
  STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* pInfo) override;
  STDMETHODIMP ShowUI(DWORD dwID, IOleInPlaceActiveObject* pActiveObject,
                      IOleCommandTarget* pCommandTarget, IOleInPlaceFrame* pFrame,
                      IOleInPlaceUIWindow* pDoc) override;
  STDMETHODIMP HideUI() override;
  STDMETHODIMP UpdateUI() override;
  STDMETHODIMP EnableModeless(BOOL fEnable) override;
  STDMETHODIMP OnDocWindowActivate(BOOL fActivate) override;
  STDMETHODIMP OnFrameWindowActivate(BOOL fActivate) override;
  STDMETHODIMP ResizeBorder(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow,
                            BOOL fRameWindow) override;
  STDMETHODIMP TranslateAccelerator(LPMSG lpMsg, const GUID* pguidCmdGroup, DWORD nCmdID) override;
  STDMETHODIMP GetOptionKeyPath(LPOLESTR* pchKey, DWORD dw) override;
  STDMETHODIMP GetDropTarget(IDropTarget* pDropTarget, IDropTarget** ppDropTarget) override;
  STDMETHODIMP GetExternal(IDispatch** ppDispatch) override;
  STDMETHODIMP TranslateUrl(DWORD dwTranslate, LPWSTR pchURLIn, LPWSTR* ppchURLOut) override;
  STDMETHODIMP FilterDataObject(IDataObject* pDO, IDataObject** ppDORet) override;

  DWORD m_dwRef = 0;
  IWebBrowser2* m_pBrowser = nullptr;
  DWORD m_dwCookie = 0;
  BOOL m_bBorder3D = 1;
  BOOL m_bScrollBars = 1;

private:
  void Unadvise();
  void SetUIHandlerOf(IDispatch* pDispBrowser);
  bool IsTopLevel(IDispatch* pDispBrowser) const;
  bool IsOwnResource(const std::string& address) const;
  void OnBeforeNavigate(DISPPARAMS* pParams);
  void OnNewWindow(DISPPARAMS* pParams);

  Handler m_onDocumentComplete;
  Handler m_onNavigateError;
  std::string m_exePath;
  bool m_bWebPending = false; // a top-level web navigation has not finished
  DWORD m_dwWebStart = 0;
};

} // namespace gbw
