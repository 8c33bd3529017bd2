#include "qt/app/test_window_set.h"

#include <QGuiApplication>
#include <QScreen>

#include "core/testwnd/test_windows.h"
#include "qt/app/ui_language.h"

std::vector<gb::CScreenInfo> CurrentScreens() {
  std::vector<gb::CScreenInfo> screens;
  for (const QScreen* pScreen : QGuiApplication::screens()) {
    // The program runs without scaling, so a screen's geometry is in
    // physical pixels.
    const QRect g = pScreen->geometry();
    screens.push_back({pScreen->name().toStdString(),
                       gb::RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()}});
  }
  return screens;
}

CTestWindowSet::CTestWindowSet(CLedWnd& first, gb::CLedSettings& settings)
    : m_first(first), m_settings(settings) {}

CTestWindowSet::~CTestWindowSet() {
  DestroyExtra();
}

void CTestWindowSet::OpenSaved() {
  for (int i = Count(); i < gb::WindowCount(m_settings); ++i) {
    OpenWindow(i);
  }
}

void CTestWindowSet::OpenWindow(int nIndex) {
  auto pWnd = std::make_unique<CLedWnd>();
  pWnd->SetIndex(nIndex);
  const gb::RECT rc = gb::WindowRectOf(m_settings, nIndex);
  pWnd->Create(rc.left, rc.top, rc.Width(), rc.Height());
  CLedWnd& wnd = *pWnd;
  m_extra.push_back(std::move(pWnd));
  if (m_onNew) {
    m_onNew(wnd);
  }
  wnd.PrepareTip();
}

void CTestWindowSet::DestroyExtra() {
  for (auto& pWnd : m_extra) {
    pWnd->DestroyWindow();
  }
  m_extra.clear();
}

void CTestWindowSet::Reopen() {
  DestroyExtra();
  m_nSelected = 0;
  m_first.SetScreenRect(gb::WindowRectOf(m_settings, 0));
  OpenSaved();
}

void CTestWindowSet::AppendCommands(QMenu& menu) const {
  menu.addSeparator();
  QMenu* pSnap = menu.addMenu(UiString(gb::kSnapMenuText));
  pSnap->setObjectName(QStringLiteral("SnapMenu"));
  const std::vector<gb::CSnapItem> items = gb::SnapItems(CurrentScreens(), CurrentUiLanguage());
  for (std::size_t i = 0; i < items.size(); ++i) {
    QAction* pAction = pSnap->addAction(QString::fromStdString(items[i].strText));
    pAction->setData(gb::kSnapFirstCommandId + static_cast<unsigned>(i));
    pAction->setEnabled(items[i].bEnabled);
  }
  QAction* pNew = menu.addAction(UiString(gb::kNewWindowText));
  pNew->setData(gb::kNewWindowCommandId);
  pNew->setEnabled(Count() < gb::kMaxTestWindows);
  QMenu* pList = menu.addMenu(UiString(gb::kSelectWindowMenuText));
  pList->setObjectName(QStringLiteral("WindowMenu"));
  for (int i = 0; i < gb::WindowCount(m_settings); ++i) {
    QAction* pAction = pList->addAction(QString::fromStdString(
        gb::WindowItemText(i, gb::WindowRectOf(m_settings, i), CurrentUiLanguage())));
    pAction->setData(gb::kSelectWindowFirstCommandId + static_cast<unsigned>(i));
    pAction->setCheckable(true);
    pAction->setChecked(i == m_nSelected);
  }
  QAction* pRemove = menu.addAction(UiString(gb::kRemoveWindowText));
  pRemove->setData(gb::kRemoveWindowCommandId);
  pRemove->setEnabled(m_nSelected > 0);
}

bool CTestWindowSet::OnCommand(unsigned nId) {
  return gb::RunTestWindowCommand(nId, CurrentScreens(), *this);
}

void CTestWindowSet::SnapSelected(const gb::RECT& rc) {
  Window(m_nSelected).SetScreenRect(rc);
}

int CTestWindowSet::AddWindow() {
  const gb::RECT rc = gb::NewWindowRect(m_settings, m_nSelected, CurrentScreens());
  const int nIndex = gb::AddWindow(m_settings, rc);
  if (nIndex < 0) {
    return -1;
  }
  OpenWindow(nIndex);
  m_nSelected = nIndex;
  return nIndex;
}

bool CTestWindowSet::RemoveSelected() {
  const int nIndex = m_nSelected;
  if (!gb::RemoveWindow(m_settings, nIndex)) {
    return false;
  }
  const auto it = m_extra.begin() + (nIndex - 1);
  (*it)->DestroyWindow();
  m_extra.erase(it);
  for (int i = 1; i < Count(); ++i) {
    Window(i).SetIndex(i);
  }
  m_nSelected = nIndex - 1;
  return true;
}

void CTestWindowSet::Select(int nIndex) noexcept {
  m_nSelected = gb::ClampSelected(nIndex, Count());
}
