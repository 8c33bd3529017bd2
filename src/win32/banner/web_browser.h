#pragma once

// A banner pane: a child window of the class "GlowbenchWebHost" (placed by
// the control panel's dialog template) that hosts the system's WebBrowser
// control, in place, through a small OLE container of our own: the site
// below is the control's client site, in-place site and in-place frame.
//
// Where the system has no browser control (or it cannot be activated) the
// pane stays an empty window of the dialog's colour, and every operation
// below does nothing.

#include <string>

#include <windows.h>
#include <exdisp.h>
#include <ole2.h>

namespace gbw {

inline constexpr const wchar_t* kWebHostClass = L"GlowbenchWebHost"; // as in glowbench.rc

class CWebBrowser;

// The container side of one hosted control. Lives inside its CWebBrowser;
// Release never destroys it.
class CBrowserSite : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame {
public:
  explicit CBrowserSite(CWebBrowser* pOwner) noexcept : m_pOwner(pOwner) {}
  CBrowserSite(const CBrowserSite&) = delete;
  CBrowserSite& operator=(const CBrowserSite&) = delete;
  virtual ~CBrowserSite() = default;

  // IUnknown.
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IOleClientSite.
  STDMETHODIMP SaveObject() override;
  STDMETHODIMP GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) override;
  STDMETHODIMP GetContainer(IOleContainer** ppContainer) override;
  STDMETHODIMP ShowObject() override;
  STDMETHODIMP OnShowWindow(BOOL fShow) override;
  STDMETHODIMP RequestNewObjectLayout() override;

  // IOleWindow (shared by the in-place site and the frame).
  STDMETHODIMP GetWindow(HWND* phwnd) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL fEnterMode) override;

  // IOleInPlaceSite.
  STDMETHODIMP CanInPlaceActivate() override;
  STDMETHODIMP OnInPlaceActivate() override;
  STDMETHODIMP OnUIActivate() override;
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
                                LPRECT lprcPosRect, LPRECT lprcClipRect,
                                LPOLEINPLACEFRAMEINFO lpFrameInfo) override;
  STDMETHODIMP Scroll(SIZE scrollExtant) override;
  STDMETHODIMP OnUIDeactivate(BOOL fUndoable) override;
  STDMETHODIMP OnInPlaceDeactivate() override;
  STDMETHODIMP DiscardUndoState() override;
  STDMETHODIMP DeactivateAndUndo() override;
  STDMETHODIMP OnPosRectChange(LPCRECT lprcPosRect) override;

  // IOleInPlaceUIWindow and IOleInPlaceFrame.
  STDMETHODIMP GetBorder(LPRECT lprectBorder) override;
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS pborderwidths) override;
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS pborderwidths) override;
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* pActiveObject,
                               LPCOLESTR pszObjName) override;
  STDMETHODIMP InsertMenus(HMENU hmenuShared, LPOLEMENUGROUPWIDTHS lpMenuWidths) override;
  STDMETHODIMP SetMenu(HMENU hmenuShared, HOLEMENU holemenu, HWND hwndActiveObject) override;
  STDMETHODIMP RemoveMenus(HMENU hmenuShared) override;
  STDMETHODIMP SetStatusText(LPCOLESTR pszStatusText) override;
  STDMETHODIMP EnableModeless(BOOL fEnable) override;
  STDMETHODIMP TranslateAccelerator(LPMSG lpmsg, WORD wID) override;

private:
  CWebBrowser* m_pOwner;
  ULONG m_nRef = 0;
};

class CWebBrowser {
public:
  CWebBrowser() noexcept : m_site(this) {}
  CWebBrowser(const CWebBrowser&) = delete;
  CWebBrowser& operator=(const CWebBrowser&) = delete;
  ~CWebBrowser();

  // Registers the pane's window class; once, before the panel is created.
  static void RegisterHostClass();

  // Takes the dialog's host window and creates the control in it, in place.
  // False (and an empty pane) when the control cannot be made.
  bool Attach(HWND hHost);
  // Deactivates and closes the control; the host window stays.
  void Close();

  [[nodiscard]] HWND GetSafeHwnd() const noexcept { return m_hWnd; }
  // The control's browser interface, or null; no reference added.
  [[nodiscard]] IWebBrowser2* GetBrowser() const noexcept { return m_pBrowser; }
  // The current document with one reference for the caller, or null.
  [[nodiscard]] IDispatch* GetDocument() const;
  // Navigate2 with the address (UTF-8) and four empty arguments.
  void Navigate2(const std::string& address);
  // Moves the host window (without repainting) and the control with it;
  // the rectangle is in the parent's client coordinates.
  void MoveWindow(const RECT& rc);

private:
  friend class CBrowserSite;
  void FitControl();

  HWND m_hWnd = nullptr;
  CBrowserSite m_site;
  IOleObject* m_pObject = nullptr;
  IWebBrowser2* m_pBrowser = nullptr;
};

} // namespace gbw
