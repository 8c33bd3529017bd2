// The banner pane's COM object without a browser: its interface tables,
// host flags, and what its event handling lets through, cancels and hands
// on, driven with the argument blocks the browser sends.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <windows.h>
#include <exdispid.h>
#include <mshtmhst.h>
#include <shobjidl.h>

#include "win32/banner/banner_sink.h"

namespace {

constexpr const char* kExe = "C:\\Program Files\\Glowbench\\Glowbench.exe";

// One event's arguments, stored last first as the browser stores them.
class CArgs {
public:
  explicit CArgs(std::vector<VARIANT> firstToLast)
      : m_args(firstToLast.rbegin(), firstToLast.rend()) {
    m_params.rgvarg = m_args.data();
    m_params.cArgs = static_cast<UINT>(m_args.size());
  }
  DISPPARAMS* Get() { return &m_params; }

private:
  std::vector<VARIANT> m_args;
  DISPPARAMS m_params{};
};

VARIANT Empty() {
  VARIANT v;
  VariantInit(&v);
  return v;
}

VARIANT ByRef(VARIANT* p) {
  VARIANT v = Empty();
  v.vt = VT_VARIANT | VT_BYREF;
  v.pvarVal = p;
  return v;
}

VARIANT Bstr(BSTR b) {
  VARIANT v = Empty();
  v.vt = VT_BSTR;
  v.bstrVal = b;
  return v;
}

VARIANT CancelRef(VARIANT_BOOL* p) {
  VARIANT v = Empty();
  v.vt = VT_BOOL | VT_BYREF;
  v.pboolVal = p;
  return v;
}

HRESULT Invoke(gbw::CBannerSink& sink, DISPID id, DISPPARAMS* p) {
  return sink.Invoke(id, IID_NULL, 0, DISPATCH_METHOD, p, nullptr, nullptr, nullptr);
}

TEST(BannerSinkTest, InterfaceTablesAndCount) {
  gbw::CBannerSink sink;
  struct Case {
    IID iid;
    void* pExpected;
  };
  const Case cases[] = {
      {__uuidof(DWebBrowserEvents2), static_cast<IDispatch*>(&sink)},
      {IID_IDispatch, static_cast<IDispatch*>(&sink)},
      {__uuidof(IDocHostUIHandler), static_cast<IDocHostUIHandler*>(&sink)},
      {IID_IUnknown, static_cast<IDocHostUIHandler*>(&sink)},
  };
  ULONG nRef = 0;
  for (const Case& c : cases) {
    void* pv = nullptr;
    EXPECT_EQ(sink.QueryInterface(c.iid, &pv), S_OK);
    EXPECT_EQ(pv, c.pExpected);
    EXPECT_EQ(sink.m_dwRef, ++nRef);
  }
  void* pv = &sink;
  EXPECT_EQ(sink.QueryInterface(IID_IOleObject, &pv), E_NOINTERFACE);
  EXPECT_EQ(pv, nullptr);
  // Release counts down and never destroys the object.
  for (ULONG n = nRef; n > 0; --n) {
    EXPECT_EQ(sink.Release(), n - 1);
  }
}

TEST(BannerSinkTest, HostFlagsFollowTheSwitches) {
  struct Case {
    BOOL bBorder3D;
    BOOL bScrollBars;
    DWORD dwAdded;
  };
  const Case cases[] = {
      {1, 1, 0},
      {0, 1, DOCHOSTUIFLAG_NO3DBORDER},
      {1, 0, DOCHOSTUIFLAG_SCROLL_NO},
      {0, 0, DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO},
  };
  for (const Case& c : cases) {
    gbw::CBannerSink sink;
    sink.m_bBorder3D = c.bBorder3D;
    sink.m_bScrollBars = c.bScrollBars;
    DOCHOSTUIINFO info{};
    info.cbSize = sizeof(info);
    info.dwFlags = DOCHOSTUIFLAG_DIALOG; // kept as it was
    EXPECT_EQ(sink.GetHostInfo(&info), S_OK);
    EXPECT_EQ(info.dwFlags, DOCHOSTUIFLAG_DIALOG | c.dwAdded);
  }
  gbw::CBannerSink sink;
  EXPECT_EQ(sink.GetHostInfo(nullptr), S_OK);
  EXPECT_EQ(sink.ShowContextMenu(0, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(sink.TranslateAccelerator(nullptr, nullptr, 0), S_OK);
}

TEST(BannerSinkTest, PaneNavigationsOnlyToOwnPagesAndTheWeb) {
  struct Case {
    const wchar_t* pszUrl;
    bool bCancelled;
  };
  const Case cases[] = {
      {L"res://C:\\Program Files\\Glowbench\\Glowbench.exe/23/142", false},
      {L"res://C:/Program Files/Glowbench/Glowbench.exe/23/140", false},
      {L"res://Glowbench.exe/23/140", false},
      {L"https://ads.glowbench.example/softAD.aspx?id=glowbench_top", false},
      {L"HTTP://www.glowbench.example/", false},
      {L"res://Glowbench.exe/23/999", true},
      {L"res://shell32.dll/23/142", true},
      {L"res://C:\\Windows\\evil.exe/23/142", true},
      {L"file:///C:/Windows/win.ini", true},
      {L"javascript:alert(1)", true},
      {L"about:blank", true},
      {L"ftp://www.glowbench.example/", true},
      {L"no scheme at all", true},
  };
  gbw::CBannerSink sink;
  sink.SetExePath(kExe);
  for (const Case& c : cases) {
    BSTR bstr = SysAllocString(c.pszUrl);
    VARIANT vUrl = Bstr(bstr);
    VARIANT_BOOL bCancel = VARIANT_FALSE;
    CArgs args({Empty(), ByRef(&vUrl), Empty(), Empty(), Empty(), Empty(), CancelRef(&bCancel)});
    EXPECT_EQ(Invoke(sink, DISPID_BEFORENAVIGATE2, args.Get()), S_OK);
    EXPECT_EQ(bCancel == VARIANT_TRUE, c.bCancelled)
        << std::string(c.pszUrl, c.pszUrl + wcslen(c.pszUrl));
    SysFreeString(bstr);
  }
}

TEST(BannerSinkTest, NewWindowsAreAlwaysCancelled) {
  // Only the verdict of the core decides what goes to the system's browser
  // (not opened here: a refused pop-up and a non-web address).
  struct Case {
    const wchar_t* pszUrl;
    long nFlags;
  };
  const Case cases[] = {
      {L"https://pop.example/", 0},
      {L"file:///C:/Windows/win.ini", NWMF_USERINITED},
      {L"javascript:alert(1)", NWMF_USERINITED},
  };
  gbw::CBannerSink sink;
  for (const Case& c : cases) {
    BSTR bstr = SysAllocString(c.pszUrl);
    VARIANT_BOOL bCancel = VARIANT_FALSE;
    VARIANT vFlags = Empty();
    vFlags.vt = VT_I4;
    vFlags.lVal = c.nFlags;
    CArgs args({Empty(), CancelRef(&bCancel), vFlags, Bstr(nullptr), Bstr(bstr)});
    EXPECT_EQ(Invoke(sink, DISPID_NEWWINDOW3, args.Get()), S_OK);
    EXPECT_EQ(bCancel, VARIANT_TRUE);
    SysFreeString(bstr);
  }
}

TEST(BannerSinkTest, EventsReachTheHandlersAndBadBlocksAreRefused) {
  gbw::CBannerSink sink;
  int nComplete = 0;
  int nError = 0;
  sink.SetHandlers([&] { ++nComplete; }, [&] { ++nError; });
  CArgs complete({Empty(), Empty()});
  EXPECT_EQ(Invoke(sink, DISPID_DOCUMENTCOMPLETE, complete.Get()), S_OK);
  CArgs error({Empty(), Empty(), Empty(), Empty(), Empty()});
  EXPECT_EQ(Invoke(sink, DISPID_NAVIGATEERROR, error.Get()), S_OK);
  EXPECT_EQ(nComplete, 1);
  EXPECT_EQ(nError, 1);
  // NavigateComplete2 wants its browser object as a dispatch pointer.
  CArgs notDispatch({Empty(), Empty()});
  EXPECT_EQ(Invoke(sink, DISPID_NAVIGATECOMPLETE2, notDispatch.Get()), E_INVALIDARG);
  CArgs tooFew({Empty()});
  EXPECT_EQ(Invoke(sink, DISPID_NAVIGATECOMPLETE2, tooFew.Get()), E_INVALIDARG);
  EXPECT_EQ(Invoke(sink, DISPID_DOCUMENTCOMPLETE, nullptr), E_INVALIDARG);
  CArgs other({Empty()});
  EXPECT_EQ(Invoke(sink, DISPID_PROGRESSCHANGE, other.Get()), S_OK);
  EXPECT_EQ(nComplete, 1);
  EXPECT_EQ(nError, 1);
}

TEST(BannerSinkTest, NoTimeoutWithoutAWebNavigation) {
  gbw::CBannerSink sink;
  int nError = 0;
  sink.SetHandlers([] {}, [&] { ++nError; });
  sink.CheckTimeout(0xFFFFFFFFu);
  EXPECT_EQ(nError, 0);
}

} // namespace
