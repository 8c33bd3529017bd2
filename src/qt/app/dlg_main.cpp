#include "qt/app/dlg_main.h"

#include <QApplication>
#include <iterator>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTabBar>
#include <QScreen>

#include <iterator>
#include <vector>

#include "core/app/dialog_units.h"
#include "core/app/panel_focus.h"
#include "core/testwnd/window_drag.h"
#include "qt/app/dialog_layout.h"
#include "qt/app/dlg_about.h"
#include "core/app/panel_keys.h"
#include "core/remote/remote_panel.h"
#include "core/remote/remote_state.h"
#include "qt/app/main_app.h"
#include "qt/app/ui_language.h"
#include "qt/remote/dlg_remote.h"
#include "qt/app/dlg_profiles.h"
#include "core/profiles/wall_profiles.h"

namespace {

constexpr const char* kCaption = "ZarvexLED调试器";
constexpr const char* kAboutCommand = "关于本软件(&A)...";
constexpr const char* kRemoteCommand = "远程控制...";
constexpr const char* kLanguageMenu = "语言 / Language";
// The language menu's items, in the order of gb::ELanguageChoice.
constexpr const char* kLanguageItems[gb::kLanguageChoiceCount] = {"跟随系统", "中文", "English"};

struct TabItem {
  const char* szLabel;
};
constexpr TabItem kTabs[] = {{"箱体模块"}, {"灰度测试"}, {"线条测试"},
                             {"色彩测试"}, {"接线检查"}, {"更多图案"}};
static_assert(std::size(kTabs) == CDlgMain::kPageCount);
constexpr int kTabCount = CDlgMain::kPageCount;

// Pages sit inside the tab control, inset from its client rectangle.
constexpr int kPageInsetLeft = 8;
constexpr int kPageInsetTop = 30;
constexpr int kPageInsetRight = 8;
constexpr int kPageInsetBottom = 8;

constexpr int kTimerPeriodMs = 20;

// The property of a box that PlaceBox placed (placed again when its size
// changes), and of any other dialog of the panel placed once when shown.
constexpr const char* kPlacedBox = "glowbenchPlacedBox";
constexpr const char* kShownBox = "glowbenchShownBox";

// A Qt key as the core's key table knows it, with its modifiers. A sign
// needs Shift on some layouts and comes from the keypad on others: for + and
// -, only Ctrl counts.
gb::EPanelKey PanelKeyOf(const QKeyEvent& event, unsigned& nModifiers) {
  const Qt::KeyboardModifiers mods = event.modifiers();
  nModifiers = ((mods & Qt::ControlModifier) ? gb::kKeyCtrl : 0u) |
               ((mods & Qt::ShiftModifier) ? gb::kKeyShift : 0u);
  switch (event.key()) {
  case Qt::Key_Tab:
    return gb::EPanelKey::kTab;
  case Qt::Key_Backtab: // Shift+Tab
    nModifiers |= gb::kKeyShift;
    return gb::EPanelKey::kTab;
  case Qt::Key_PageDown:
    return gb::EPanelKey::kPageDown;
  case Qt::Key_PageUp:
    return gb::EPanelKey::kPageUp;
  case Qt::Key_F1:
    return gb::EPanelKey::kF1;
  case Qt::Key_Plus:
  case Qt::Key_Equal:
    nModifiers &= gb::kKeyCtrl;
    return gb::EPanelKey::kPlus;
  case Qt::Key_Minus:
  case Qt::Key_Underscore:
    nModifiers &= gb::kKeyCtrl;
    return gb::EPanelKey::kMinus;
  case Qt::Key_Space:
    return gb::EPanelKey::kSpace;
  case Qt::Key_Left:
    return gb::EPanelKey::kLeft;
  case Qt::Key_Right:
    return gb::EPanelKey::kRight;
  default:
    return gb::EPanelKey::kOther;
  }
}

// Whether the widget moves with Left and Right itself: the tab row, a list,
// a slider or spin box, an option group's button.
// The focused widget as the Enter rule knows it.
gb::EFocusedControl FocusedControlOf(const QWidget* pFocus, const QWidget* pClose) {
  if (pFocus == nullptr) {
    return gb::EFocusedControl::kNone;
  }
  if (pFocus == pClose) {
    return gb::EFocusedControl::kCloseButton;
  }
  if (qobject_cast<const QPushButton*>(pFocus) != nullptr) {
    return gb::EFocusedControl::kButton;
  }
  if (qobject_cast<const QLineEdit*>(pFocus) != nullptr ||
      qobject_cast<const QAbstractSpinBox*>(pFocus) != nullptr) {
    return gb::EFocusedControl::kEdit;
  }
  if (const auto* pCombo = qobject_cast<const QComboBox*>(pFocus)) {
    return pCombo->isEditable() ? gb::EFocusedControl::kEdit : gb::EFocusedControl::kOther;
  }
  return gb::EFocusedControl::kOther;
}

bool UsesArrows(const QWidget* pWidget) {
  return qobject_cast<const QTabBar*>(pWidget) != nullptr ||
         qobject_cast<const QComboBox*>(pWidget) != nullptr ||
         qobject_cast<const QAbstractSlider*>(pWidget) != nullptr ||
         qobject_cast<const QAbstractSpinBox*>(pWidget) != nullptr ||
         qobject_cast<const QRadioButton*>(pWidget) != nullptr;
}

} // namespace

CDlgMain::CDlgMain(const char* szIniPath, QWidget* pParent)
    : QDialog(pParent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_settings(szIniPath ? gb::CLedSettings(szIniPath) : gb::CLedSettings()), m_tab(this),
      m_banners(this), m_btnClose(this), m_notice(this),
      m_remote(
          m_settings.m_remote, kTabCount, [this] { return RemoteState(); },
          [this] {
            return gb::ProfilesDocument(
                gb::ListProfiles(gb::ProfileFolderOf(m_settings.m_szIniPath)));
          },
          [this](const gb::CRemoteCommand& command) { return RunRemoteCommand(command); }, this) {
  m_hIcon = QIcon(QStringLiteral(":/icons/glowbench-256.png"));
  m_hIcon.addFile(QStringLiteral(":/icons/glowbench-48.png"));
  m_hIcon.addFile(QStringLiteral(":/icons/glowbench-32.png"));
  m_hIcon.addFile(QStringLiteral(":/icons/glowbench-16.png"));
  gb::SetSettings(&m_settings);
  OpenTestWindow();

  // Template 102: 243 x 152 dialog units in the 9-point dialog font.
  setObjectName(QStringLiteral("102"));
  setWindowTitle(UiString(kCaption));
  const QFont font = DialogFont(9);
  setFont(font);
  const gb::DialogBaseUnits base = MeasureBaseUnits(font);
  setFixedSize(DluRect(0, 0, 243, 152, base).size());

  m_btnClose.setObjectName(QStringLiteral("1"));
  SetUiText(&m_btnClose, "关闭");
  m_btnClose.setGeometry(DluRect(194, 131, 42, 14, base));
  // Enter presses 关闭 only while it has the focus (gb::DecideEnter): it is
  // drawn as the default button then, and no other control hands it Enter.
  m_btnClose.setAutoDefault(true);
  connect(&m_btnClose, &QPushButton::clicked, this, &QDialog::accept);

  m_tab.setObjectName(QStringLiteral("1000"));
  m_tab.setGeometry(DluRect(7, 31, 229, 95, base));
  connect(&m_tab, &CTabCtrl::SelChange, this, &CDlgMain::OnSelchangeTab);
  // A click on the test window brings it forward (the window manager
  // raises what is clicked); where the two overlap the panel goes back
  // above it. A window-manager transient would do it too, but would also
  // take the test window along when the panel is minimized.
  connect(&m_wndLed, &CLedWnd::Clicked, this, [this] {
    if (isVisible() && !isMinimized()) {
      RaiseOverTestWindow();
    }
  });
  // Every other test window likewise: the saved ones, opened with the first
  // before the panel existed, and each new one.
  for (int i = 1; i < m_windows.Count(); ++i) {
    KeepAbove(m_windows.Window(i));
  }
  m_windows.SetOnNewWindow([this](CLedWnd& wnd) {
    KeepAbove(wnd);
    RenderInto(wnd);
    if (isVisible()) {
      raise(); // the panel stays above a new window, as above the first
    }
  });

  m_notice.setObjectName(QStringLiteral("OffScreenNotice"));
  SetUiText(&m_notice, gb::kOffScreenNotice);
  m_notice.setGeometry(DluRect(gb::kNoticeRectDlu.x, gb::kNoticeRectDlu.y, gb::kNoticeRectDlu.cx,
                               gb::kNoticeRectDlu.cy, base));
  m_notice.hide();

  m_rcBannerBottom = DluRect(7, 131, 176, 14, base);
  m_rcBannerTop = DluRect(7, 1, 229, 23, base);

  m_timer.setTimerType(Qt::PreciseTimer);
  m_timer.setInterval(kTimerPeriodMs);
  connect(&m_timer, &QTimer::timeout, this, &CDlgMain::OnTimer);
}

CDlgMain::~CDlgMain() {
  if (!m_bDestroyed) {
    OnDestroy();
  }
}

// The test window with its module pattern comes first, before anything of
// the panel: the panel's fonts (their configuration is read on first use),
// its pages and its banner places cost more than the whole test window, and
// the pattern is what the technician waits for.
void CDlgMain::OpenTestWindow() {
  if (m_bTestWindowOpen) {
    return;
  }
  m_bTestWindowOpen = true;
  m_settings.Load();
  CMainApp::UseTranslations(CurrentUiLanguage() == gb::ELanguage::kChinese);
  m_wndLed.SetTipLanguage(CurrentUiLanguage());
  m_wndLed.Create(m_settings.m_nLeft, m_settings.m_nTop, m_settings.m_nRight - m_settings.m_nLeft,
                  m_settings.m_nBottom - m_settings.m_nTop);
  m_dlgModule.SetTestWindow(&m_wndLed);
  m_dlgModule.Render();
  m_wndLed.PrepareTip();
  m_windows.OpenSaved();
}

void CDlgMain::OnInitDialog() {
  setWindowIcon(m_hIcon);
  OpenTestWindow();
  ShowOffScreenNotice();
  PlaceBelowTestWindow();

  for (int i = 0; i < kTabCount; ++i) {
    m_tab.InsertItem(i, UiString(kTabs[i].szLabel));
  }
  m_pPages[0] = &m_dlgModule;
  m_pPages[1] = &m_dlgGrayScale;
  m_pPages[2] = &m_dlgGrid;
  m_pPages[3] = &m_dlgColor;
  m_pPages[4] = &m_dlgMap;
  m_pPages[5] = &m_dlgMore;
  for (CDlgTestPage* pPage : m_pPages) {
    pPage->SetTestWindow(&m_wndLed);
    pPage->SetClock(&m_clock);
  }

  m_dlgModule.Create(&m_tab);
  m_dlgModule.Render();
  ++m_nRenders;
  m_pActivePage = &m_dlgModule;
  m_dlgGrayScale.Create(&m_tab);
  m_dlgGrid.Create(&m_tab);
  m_dlgColor.Create(&m_tab);
  m_dlgMap.Create(&m_tab);
  m_dlgMore.Create(&m_tab);
  // Tab goes in template order: the Close button, the tab control, then the
  // shown page's controls (made after both), and round again.
  QWidget::setTabOrder(&m_btnClose, &m_tab.Bar());

  const QRect rcClient = m_tab.rect();
  const QRect rcPage =
      rcClient.adjusted(kPageInsetLeft, kPageInsetTop, -kPageInsetRight, -kPageInsetBottom);
  for (CDlgTestPage* pPage : m_pPages) {
    pPage->setGeometry(rcPage);
  }
  m_tab.SetCurSel(0);
  m_dlgModule.show();
  m_timer.start();
  m_banners.SetRemotePages(m_settings.m_banner.m_bRemote != 0);
  m_banners.InitBanners(m_rcBannerTop, m_rcBannerBottom);
  qApp->installEventFilter(this);
  if (m_settings.m_remote.m_bEnabled || m_settings.m_remote.m_bOscEnabled) {
    // A failure to start is told on the panel; the program runs on.
    const QString strNotice = m_remote.Apply();
    if (!strNotice.isEmpty()) {
      auto* pBox = new QMessageBox(QMessageBox::Warning, UiString("远程控制"), strNotice,
                                   QMessageBox::Ok, this);
      pBox->setObjectName(QStringLiteral("RemoteNotice"));
      pBox->setAttribute(Qt::WA_DeleteOnClose);
      pBox->setModal(false);
      // Shown once the panel is: it then takes the keyboard (Enter answers
      // it) and sits over the panel, above it.
      QTimer::singleShot(0, pBox, [this, pBox] { ShowBox(*pBox); });
    }
  }
}

void CDlgMain::ShowOffScreenNotice() {
  // A window wholly off every screen stays where it was saved (its output
  // may be switched off for now); the panel says so in a row of its own.
  std::vector<gb::RECT> screens;
  for (const QScreen* pScreen : QGuiApplication::screens()) {
    const QRect g = pScreen->geometry();
    screens.push_back(gb::RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
  }
  if (gb::RectOnAnyScreen(m_wndLed.GetScreenRect(), screens)) {
    return;
  }
  m_wndLed.KeepSavedRect();
  const gb::DialogBaseUnits base = MeasureBaseUnits(font());
  setFixedSize(DluRect(0, 0, 243, 152 + gb::kNoticeRowDlu, base).size());
  m_notice.show();
}

void CDlgMain::PlaceBelowTestWindow() {
  // The panel's top-left corner goes to x = 0, y = the test window's bottom
  // edge, moved up just enough that the whole panel, frame included, stays
  // on the screen (its Close button must be reachable).
  QScreen* pScreen = QGuiApplication::screenAt(QPoint(0, m_settings.m_nBottom));
  if (!pScreen) {
    pScreen = QGuiApplication::primaryScreen();
  }
  const QRect rcWork = pScreen ? pScreen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
  const QRect rcFrame = frameGeometry();
  const int nFrameHeight = std::max(rcFrame.height(), height());
  const gb::POINT pt =
      gb::PlacePanel(m_settings.m_nBottom, nFrameHeight,
                     gb::RECT{rcWork.left(), rcWork.top(), rcWork.left() + rcWork.width(),
                              rcWork.top() + rcWork.height()});
  move(pt.x, pt.y);
}

void CDlgMain::Run() {
  OnInitDialog();
  show();
}

void CDlgMain::moveEvent(QMoveEvent* pEvent) {
  QDialog::moveEvent(pEvent);
  // The frame's size is known only once the window manager has framed the
  // panel: place it again then, so that the frame, too, lies on the screen.
  if (!m_bFramePlaced && isVisible() && frameGeometry().height() > height()) {
    m_bFramePlaced = true;
    PlaceBelowTestWindow();
  }
}

void CDlgMain::OnTimer() {
  m_tickLog.Start();
  // The remote requests that wait, a few a tick, before the page moves.
  m_tickLog.Note(m_remote.RunQueued());
  m_pActivePage->Tick();
  // Only the windows whose picture changed are drawn: the ones that asked
  // (a resize, the highlight), or, when none did, all of them for a change
  // of the page. The page's flag is taken only on a tick no window asked,
  // so its change comes one tick later then.
  bool bDirty[gb::kMaxTestWindows] = {};
  bool bAnyWindow = false;
  for (int i = 0; i < m_windows.Count(); ++i) {
    m_windows.Window(i).UpdateTip();
    bDirty[i] = m_windows.Window(i).TakeDirty() != 0;
    bAnyWindow = bAnyWindow || bDirty[i];
  }
  const bool bPageDirty = !bAnyWindow && m_pActivePage->TakeDirty() != 0;
  for (int i = m_windows.Count() - 1; i >= 0; --i) {
    if (bDirty[i] || bPageDirty) {
      RenderInto(m_windows.Window(i));
    }
  }
}

void CDlgMain::RenderActive() {
  // The first window last: a page that keeps what it drew (the wiring
  // map's plan, its walk) keeps the first window's.
  for (int i = m_windows.Count() - 1; i >= 0; --i) {
    RenderInto(m_windows.Window(i));
  }
}

void CDlgMain::RenderInto(CLedWnd& wnd) {
  CDlgTestPage* pPage = m_pActivePage != nullptr ? m_pActivePage : &m_dlgModule;
  pPage->SetTestWindow(&wnd);
  pPage->Render();
  pPage->SetTestWindow(&m_wndLed);
  ++m_nRenders;
}

void CDlgMain::SelectTab(int nIndex, gb::ETabSwitch how) {
  const gb::EFocusPlace where = FocusPlace();
  m_tab.SetCurSel(nIndex);
  OnSelchangeTab();
  FocusAfterSwitch(how, where);
}

gb::EFocusPlace CDlgMain::FocusPlace() {
  // The panel's own focus widget counts while another window is active
  // too: it gets the keys again once the panel is.
  const QWidget* pFocus = focusWidget();
  if (pFocus != nullptr && pFocus != &m_tab.Bar() && m_tab.isAncestorOf(pFocus)) {
    return gb::EFocusPlace::kPage;
  }
  if (!isActiveWindow() || pFocus == nullptr) {
    return gb::EFocusPlace::kOutside;
  }
  if (pFocus == &m_btnClose) {
    return gb::EFocusPlace::kCloseButton;
  }
  return pFocus == &m_tab.Bar() ? gb::EFocusPlace::kTabRow : gb::EFocusPlace::kOutside;
}

void CDlgMain::FocusAfterSwitch(gb::ETabSwitch how, gb::EFocusPlace where) {
  if (gb::FocusAfterTabSwitch(how, where) == gb::EFocusAfterSwitch::kTabRow) {
    m_tab.Bar().setFocus(Qt::TabFocusReason);
  }
}

bool CDlgMain::eventFilter(QObject* pWatched, QEvent* pEvent) {
  if (pEvent->type() == QEvent::Resize && pWatched->isWidgetType() &&
      pWatched->property(kPlacedBox).toBool()) {
    MoveBox(*static_cast<QWidget*>(pWatched));
  }
  if (pEvent->type() == QEvent::Show && pWatched->isWidgetType()) {
    // Every other dialog of the panel (the colour chooser) follows the same
    // rule, placed once before it first appears.
    auto* pBox = static_cast<QWidget*>(pWatched);
    if (pBox != this && pBox->isWindow() && pBox->windowType() == Qt::Dialog &&
        pBox->parentWidget() == this && !pBox->property(kPlacedBox).toBool() &&
        !pBox->property(kShownBox).toBool()) {
      pBox->setProperty(kShownBox, true);
      MoveBox(*pBox);
    }
  }
  if (pEvent->type() == QEvent::KeyPress && pWatched->isWidgetType() &&
      static_cast<QWidget*>(pWatched)->window() == this) {
    return OnPanelKey(static_cast<QWidget*>(pWatched), static_cast<const QKeyEvent&>(*pEvent));
  }
  return QDialog::eventFilter(pWatched, pEvent);
}

bool CDlgMain::OnPanelKey(QWidget* pReceiver, const QKeyEvent& event) {
  if (m_bDestroyed || m_pActivePage == nullptr) {
    return false;
  }
  if ((event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
      (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    return OnEnter();
  }
  unsigned nModifiers = 0;
  const gb::EPanelKey key = PanelKeyOf(event, nModifiers);
  // A key goes to the focused widget: an edit receiving it has the focus.
  const bool bEdit = qobject_cast<QLineEdit*>(pReceiver) != nullptr ||
                     qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr;
  switch (gb::DecidePanelKey(key, nModifiers, m_pActivePage->KeyKind(), bEdit,
                             UsesArrows(pReceiver) || UsesArrows(QApplication::focusWidget()))) {
  case gb::EKeyAction::kNone:
    return false;
  case gb::EKeyAction::kNextTab:
    SelectTab(gb::StepTabIndex(m_tab.GetCurSel(), kTabCount, 1), gb::ETabSwitch::kKey);
    break;
  case gb::EKeyAction::kPrevTab:
    SelectTab(gb::StepTabIndex(m_tab.GetCurSel(), kTabCount, -1), gb::ETabSwitch::kKey);
    break;
  case gb::EKeyAction::kShowKeys:
    ShowKeys();
    break;
  case gb::EKeyAction::kGrayUp:
    m_dlgGrayScale.StepLevel(1);
    break;
  case gb::EKeyAction::kGrayDown:
    m_dlgGrayScale.StepLevel(-1);
    break;
  case gb::EKeyAction::kLinesPause:
    m_dlgGrid.SetPaused(!m_dlgGrid.IsPaused());
    break;
  case gb::EKeyAction::kWalkStartPause:
    m_dlgMap.WalkStartPause();
    break;
  case gb::EKeyAction::kWalkPrev:
    m_dlgMap.WalkPrev();
    break;
  case gb::EKeyAction::kWalkNext:
    m_dlgMap.WalkNext();
    break;
  }
  return true;
}

bool CDlgMain::OnEnter() {
  QWidget* pFocus = QApplication::focusWidget();
  if (pFocus != nullptr && pFocus->window() != this) {
    pFocus = nullptr;
  }
  switch (gb::DecideEnter(FocusedControlOf(pFocus, &m_btnClose))) {
  case gb::EEnterAction::kClick:
    static_cast<QPushButton*>(pFocus)->click();
    return true;
  case gb::EEnterAction::kConfirmField: // the field's own handling, then keyPressEvent
  case gb::EEnterAction::kPassOn:
    return false;
  case gb::EEnterAction::kIgnore:
    break;
  }
  return true;
}

void CDlgMain::ShowKeys() {
  QString strRows;
  for (const QString& strLine :
       QString::fromStdString(gb::PanelKeysHelpText(CurrentUiLanguage())).split('\n')) {
    const QStringList cells = strLine.split('\t');
    strRows += cells.size() == 2
                   ? QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                         .arg(cells[0].toHtmlEscaped(), cells[1].toHtmlEscaped())
                   : QStringLiteral("<tr><td colspan=2>%1</td></tr>").arg(strLine.toHtmlEscaped());
  }
  QMessageBox box(QMessageBox::Information, UiString("键盘操作"),
                  QStringLiteral("<table cellspacing=4>%1</table>").arg(strRows), QMessageBox::Ok,
                  this);
  box.setObjectName(QStringLiteral("KeysBox"));
  box.setTextFormat(Qt::RichText);
  PlaceBox(box);
  box.exec();
}

void CDlgMain::OpenRemoteDialog() {
  if (m_pDlgRemote == nullptr) {
    m_pDlgRemote = new CDlgRemote(m_settings.m_remote, m_remote, this);
  }
  ShowBox(*m_pDlgRemote);
}

void CDlgMain::PlaceBox(QWidget& box) {
  // The box is placed again whenever its size changes before or while it is
  // shown (a message box takes its final size in its show event, the remote
  // control's dialog grows by its QR code): see eventFilter.
  box.setProperty(kPlacedBox, true);
  box.adjustSize();
  MoveBox(box);
}

void CDlgMain::MoveBox(QWidget& box) {
  // The box's frame is taken as thick as the panel's (the window manager
  // frames both alike; without one neither has a frame).
  const QRect rcPanel = frameGeometry();
  const QScreen* pScreen = screen();
  const QRect rcWork = pScreen ? pScreen->availableGeometry() : rcPanel;
  const QSize frame = frameGeometry().size() - size();
  std::vector<gb::RECT> windows;
  for (int i = 0; i < m_windows.Count(); ++i) {
    windows.push_back(m_windows.Window(i).GetScreenRect());
  }
  const gb::POINT pt =
      gb::PlaceBox(gb::RECT{rcPanel.left(), rcPanel.top(), rcPanel.left() + rcPanel.width(),
                            rcPanel.top() + rcPanel.height()},
                   box.width() + frame.width(), box.height() + frame.height(),
                   gb::RECT{rcWork.left(), rcWork.top(), rcWork.left() + rcWork.width(),
                            rcWork.top() + rcWork.height()},
                   windows);
  box.move(pt.x, pt.y);
}

void CDlgMain::ShowBox(QWidget& box) {
  if (!box.isVisible()) {
    PlaceBox(box);
  }
  box.show();
  box.raise();
  box.activateWindow();
}

std::string CDlgMain::RemoteState() {
  gb::CRemoteView view;
  view.nTab = m_tab.GetCurSel();
  view.nTabCount = kTabCount;
  view.nLineType = m_dlgGrid.LineType();
  view.bLinesPaused = m_dlgGrid.IsPaused();
  for (const TabItem& item : kTabs) {
    view.tabNames.emplace_back(gb::UiText(item.szLabel, CurrentUiLanguage()));
  }
  view.eLanguage = CurrentUiLanguage();
  const gb::CMapWalk& walk = m_dlgMap.Walk();
  view.bWalkActive = walk.IsActive();
  view.bWalkPaused = walk.IsPaused();
  view.nWalkStep = walk.Step();
  view.strWalkLabel = m_dlgMap.WalkLabel();
  view.nMorePattern = gb::MorePatternOf(m_settings.m_patterns);
  view.bAging = m_dlgMore.State().Aging().IsRunning();
  return gb::BuildStateDocument(m_settings, view);
}

void CDlgMain::BringForward(const CDlgTestPage& page) {
  if (m_pActivePage == &page) {
    return;
  }
  for (int i = 0; i < kTabCount; ++i) {
    if (m_pPages[i] == &page) {
      SelectTab(i, gb::ETabSwitch::kRemote);
    }
  }
}

// The remote control's commands bound to this panel's pages.
class CDlgMain::CRemotePanel final : public gb::IRemotePanel {
public:
  explicit CRemotePanel(CDlgMain& dlg) : m_dlg(dlg) {}

  void SelectTab(int nIndex) override { m_dlg.SelectTab(nIndex, gb::ETabSwitch::kRemote); }
  void BringMapForward() override { m_dlg.BringForward(m_dlg.m_dlgMap); }
  void BringMoreForward() override { m_dlg.BringForward(m_dlg.m_dlgMore); }
  void SetGrayLevel(int nLevel) override { m_dlg.m_dlgGrayScale.SetLevel(nLevel); }
  void StepGrayLevel(int nDelta) override { m_dlg.m_dlgGrayScale.StepLevel(nDelta); }
  void SetGrayChannels(int nRed, int nGreen, int nBlue) override {
    m_dlg.m_dlgGrayScale.SetChannels(nRed, nGreen, nBlue);
  }
  void SetGrayAuto(bool bAuto) override { m_dlg.m_dlgGrayScale.SetAuto(bAuto); }
  void SetLineType(int nType) override { m_dlg.m_dlgGrid.SetLineType(nType); }
  void SetLinesPaused(bool bPaused) override { m_dlg.m_dlgGrid.SetPaused(bPaused); }
  void WalkStartPause() override { m_dlg.m_dlgMap.WalkStartPause(); }
  void WalkPrev() override { m_dlg.m_dlgMap.WalkPrev(); }
  void WalkNext() override { m_dlg.m_dlgMap.WalkNext(); }
  void WalkStop() override { m_dlg.m_dlgMap.WalkStop(); }
  void SelectMorePattern(int nPattern) override { m_dlg.m_dlgMore.SelectPattern(nPattern); }
  [[nodiscard]] bool IsAgingRunning() const override {
    return m_dlg.m_dlgMore.State().Aging().IsRunning();
  }
  void ToggleAging() override { m_dlg.m_dlgMore.OnAgingClicked(); }
  bool LoadProfile(const std::string& strName) override {
    return m_dlg.LoadProfile(strName) == gb::EProfileResult::kDone;
  }

private:
  CDlgMain& m_dlg;
};

std::optional<gb::CRemoteError> CDlgMain::RunRemoteCommand(const gb::CRemoteCommand& command) {
  if (m_bDestroyed) {
    return std::nullopt;
  }
  CRemotePanel panel(*this);
  return gb::RunRemoteCommand(command, panel, CurrentUiLanguage());
}

CProfileHooks CDlgMain::ProfileHooks() {
  return CProfileHooks{gb::ProfileFolderOf(m_settings.m_szIniPath),
                       [this](QWidget& box) { PlaceBox(box); },
                       [this](const std::string& strName) { return LoadProfile(strName); }};
}

gb::EProfileResult CDlgMain::LoadProfile(const std::string& strName) {
  const gb::EProfileResult result =
      gb::LoadProfile(gb::ProfileFolderOf(m_settings.m_szIniPath), strName, m_settings);
  if (result != gb::EProfileResult::kDone) {
    return result;
  }
  // A run and a walk belong to the wall they were started on.
  m_dlgMore.StopAging();
  m_dlgMap.WalkStop();
  m_windows.Reopen();
  for (CDlgTestPage* pPage : m_pPages) {
    if (pPage != nullptr) {
      pPage->Refill();
    }
  }
  RenderActive();
  return result;
}

void CDlgMain::AppendProfileCommands(QMenu& menu) {
  QMenu* pProfiles = menu.addMenu(UiString(gb::kProfileMenuText));
  pProfiles->setObjectName(QStringLiteral("ProfileMenu"));
  pProfiles->addAction(UiString(gb::kProfileSaveText))->setData(gb::kProfileSaveCommandId);
  pProfiles->addSeparator();
  const std::vector<gb::CProfileEntry> profiles =
      gb::ListProfiles(gb::ProfileFolderOf(m_settings.m_szIniPath));
  for (int i = 0; i < static_cast<int>(profiles.size()) && i < gb::kMaxProfileMenuItems; ++i) {
    // A name is shown as typed: an '&' in it marks no shortcut.
    QString strText = QString::fromStdString(profiles[static_cast<std::size_t>(i)].strName);
    strText.replace(QLatin1Char('&'), QStringLiteral("&&"));
    pProfiles->addAction(strText)->setData(gb::ProfileLoadCommandId(i));
  }
  if (profiles.empty()) {
    pProfiles->addAction(UiString(gb::kProfileNoneText))->setEnabled(false);
  }
  pProfiles->addSeparator();
  pProfiles->addAction(UiString(gb::kProfileManageText))->setData(gb::kProfileManageCommandId);
}

bool CDlgMain::OnProfileCommand(unsigned nId) {
  const CProfileHooks hooks = ProfileHooks();
  if ((nId & 0xFFF0u) == gb::kProfileSaveCommandId) {
    SaveProfileAs(this, hooks, m_settings);
    return true;
  }
  if ((nId & 0xFFF0u) == gb::kProfileManageCommandId) {
    CDlgProfiles box(this, hooks);
    PlaceBox(box);
    box.exec();
    return true;
  }
  const int nIndex = gb::ProfileIndexOfCommand(nId);
  if (nIndex < 0) {
    return false;
  }
  const std::vector<gb::CProfileEntry> profiles = gb::ListProfiles(hooks.strFolder);
  if (nIndex < static_cast<int>(profiles.size())) {
    const std::string& strName = profiles[static_cast<std::size_t>(nIndex)].strName;
    TellProfileResult(this, hooks, LoadProfile(strName), strName);
  }
  return true;
}

void CDlgMain::OnSelchangeTab() {
  for (CDlgTestPage* pPage : m_pPages) {
    pPage->hide();
  }
  const int nIndex = m_tab.GetCurSel();
  if (nIndex < 0 || nIndex >= kTabCount) {
    return;
  }
  m_pActivePage = m_pPages[nIndex];
  for (int i = 1; i < m_windows.Count(); ++i) {
    m_windows.Window(i).SetTipPlan(nullptr); // the map page gives it again
  }
  m_dlgMore.OnTabChanged(m_pActivePage == &m_dlgMore);
  m_pActivePage->show();
  RenderActive();
}

void CDlgMain::changeEvent(QEvent* pEvent) {
  QDialog::changeEvent(pEvent);
  if (pEvent->type() == QEvent::ActivationChange && isActiveWindow()) {
    // Clicking the panel brings the test window back over everything,
    // without taking the activation from the panel, and the panel over it.
    for (int i = 0; i < m_windows.Count(); ++i) {
      m_windows.Window(i).ShowNoActivate();
    }
    RaiseOverTestWindow();
  }
}

void CDlgMain::KeepAbove(CLedWnd& wnd) {
  connect(&wnd, &CLedWnd::Clicked, this, [this] {
    if (isVisible() && !isMinimized()) {
      RaiseOverTestWindow();
    }
  });
}

void CDlgMain::RaiseOverTestWindow() {
  raise();
  // The panel's own boxes (About, remote control, colour chooser) stay above
  // it: a window manager keeps them there, but without one the raise would
  // bury an open modal box under the panel it blocks.
  for (QWidget* pWindow : QApplication::topLevelWidgets()) {
    if (pWindow != this && pWindow->windowType() == Qt::Dialog && pWindow->isVisible() &&
        pWindow->parentWidget() == this) {
      pWindow->raise();
    }
  }
}

void CDlgMain::keyPressEvent(QKeyEvent* pEvent) {
  // Enter in an edit confirms its value: the edit keeps the focus with its
  // text selected, and the default button does not close the panel.
  const bool bEnter = pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter;
  if (bEnter) {
    if (auto* pEdit = qobject_cast<QLineEdit*>(focusWidget())) {
      pEdit->selectAll();
    }
    // Never the default button's: Enter closes only from 关闭 (OnEnter).
    pEvent->accept();
    return;
  }
  QWidget* pFocus = QApplication::focusWidget();
  if (pEvent->key() == Qt::Key_F10 && pEvent->modifiers() == Qt::ShiftModifier &&
      pFocus != nullptr && isAncestorOf(pFocus)) {
    // As the platform sends for the Menu key: to the focused control, which
    // shows its own menu or passes the event up to the panel's.
    const QPoint pt = pFocus->rect().center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, pt, pFocus->mapToGlobal(pt));
    QApplication::sendEvent(pFocus, &menu);
    return;
  }
  QDialog::keyPressEvent(pEvent);
}

void CDlgMain::contextMenuEvent(QContextMenuEvent* pEvent) {
  // The panel's system commands: the platform here has no system menu that
  // a program can extend, so the About command lives in this menu.
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("SystemMenu"));
  QAction* pAbout = menu.addAction(UiString(kAboutCommand));
  pAbout->setData(gb::kAboutCommandId);
  QAction* pRemote = menu.addAction(UiString(kRemoteCommand));
  pRemote->setData(gb::kRemoteCommandId);
  m_windows.AppendCommands(menu);
  // After the test windows' commands and before the language, which stays
  // the last item: every other item keeps its place.
  AppendProfileCommands(menu);
  QMenu* pLanguage = menu.addMenu(UiString(kLanguageMenu));
  pLanguage->setObjectName(QStringLiteral("LanguageMenu"));
  for (int n = 0; n < gb::kLanguageChoiceCount; ++n) {
    QAction* pChoice = pLanguage->addAction(UiString(kLanguageItems[n]));
    pChoice->setData(gb::LanguageCommandId(n));
    pChoice->setCheckable(true);
    pChoice->setChecked(m_settings.m_ui.m_nLanguage == n);
  }
  if (QAction* pChosen = menu.exec(pEvent->globalPos())) {
    OnSysCommand(pChosen->data().toUInt());
  }
}

bool CDlgMain::focusNextPrevChild(bool bNext) {
  // The panes' widgets come and go with the engine; Tab passes over them.
  auto inBanner = [this](const QWidget* pWidget) {
    for (const QWidget* pPane : {m_banners.TopPane(), m_banners.BottomPane()}) {
      if (pPane != nullptr && pWidget != nullptr &&
          (pWidget == pPane || pPane->isAncestorOf(pWidget))) {
        return true;
      }
    }
    return false;
  };
  for (int nTry = 0; nTry < 8; ++nTry) {
    if (!QDialog::focusNextPrevChild(bNext)) {
      return false;
    }
    if (!inBanner(QApplication::focusWidget())) {
      break;
    }
  }
  return true;
}

void CDlgMain::OnSysCommand(unsigned nId) {
  if (const int nChoice = gb::LanguageChoiceOfCommand(nId); nChoice >= 0) {
    SetLanguageChoice(nChoice);
    return;
  }
  if (m_windows.OnCommand(nId)) {
    return;
  }
  if (OnProfileCommand(nId)) {
    return;
  }
  if (gb::IsRemoteCommand(nId)) {
    OpenRemoteDialog();
    return;
  }
  if (!gb::IsAboutCommand(nId)) {
    return;
  }
  CDlgAbout about(this, m_hIcon);
  PlaceBox(about);
  about.exec();
}

void CDlgMain::SetLanguageChoice(int nChoice) {
  // Only the panel's texts change: the choice is a setting of its own, and
  // the test window's picture is not drawn again for it.
  m_settings.m_ui.m_nLanguage = nChoice;
  ApplyLanguage();
}

void CDlgMain::ApplyLanguage() {
  CMainApp::UseTranslations(CurrentUiLanguage() == gb::ELanguage::kChinese);
  setWindowTitle(UiString(kCaption));
  RetranslateWidgets(&m_btnClose);
  RetranslateWidgets(&m_notice);
  for (int i = 0; i < kTabCount; ++i) {
    m_tab.Bar().setTabText(i, UiString(kTabs[i].szLabel));
  }
  for (CDlgTestPage* pPage : m_pPages) {
    if (pPage != nullptr) {
      pPage->Retranslate();
    }
  }
  m_wndLed.SetTipLanguage(CurrentUiLanguage());
  m_remote.SetLanguage(CurrentUiLanguage());
  if (m_pDlgRemote != nullptr) {
    m_pDlgRemote->Retranslate();
  }
}

void CDlgMain::done(int nResult) {
  if (!m_bDestroyed) {
    OnDestroy();
  }
  QDialog::done(nResult);
}

void CDlgMain::OnDestroy() {
  m_bDestroyed = true;
  qApp->removeEventFilter(this);
  m_remote.Stop();
  m_timer.stop();
  m_dlgMore.StopAging();
  m_windows.DestroyExtra();
  m_wndLed.DestroyWindow();
  m_settings.Save();
  m_banners.CloseBanners();
}
