#include "qt/app/dlg_main.h"

#include <iterator>

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include "core/app/dialog_units.h"
#include "core/testwnd/window_drag.h"
#include "qt/app/dialog_layout.h"
#include "qt/app/dlg_about.h"

namespace {

constexpr const char* kCaption = "ZarvexLED调试器";
constexpr const char* kAboutCommand = "关于本软件(&A)...";

struct TabItem {
  const char* szLabel;
};
constexpr TabItem kTabs[] = {{"箱体模块"}, {"灰度测试"}, {"线条测试"}, {"色彩测试"}, {"更多图案"}};
static_assert(std::size(kTabs) == CDlgMain::kPageCount);

// Pages sit inside the tab control, inset from its client rectangle.
constexpr int kPageInsetLeft = 8;
constexpr int kPageInsetTop = 30;
constexpr int kPageInsetRight = 8;
constexpr int kPageInsetBottom = 8;

constexpr int kTimerPeriodMs = 20;

} // namespace

CDlgMain::CDlgMain(const char* szIniPath, QWidget* pParent)
    : QDialog(pParent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_settings(szIniPath ? gb::CLedSettings(szIniPath) : gb::CLedSettings()), m_tab(this),
      m_banners(this), m_btnClose(this) {
  m_hIcon = QIcon(QStringLiteral(":/icons/glowbench-256.png"));
  m_hIcon.addFile(QStringLiteral(":/icons/glowbench-48.png"));
  m_hIcon.addFile(QStringLiteral(":/icons/glowbench-32.png"));
  m_hIcon.addFile(QStringLiteral(":/icons/glowbench-16.png"));
  gb::SetSettings(&m_settings);

  // Template 102: 243 x 152 dialog units in the 9-point dialog font.
  setObjectName(QStringLiteral("102"));
  setWindowTitle(QString::fromUtf8(kCaption));
  const QFont font = DialogFont(9);
  setFont(font);
  const gb::DialogBaseUnits base = MeasureBaseUnits(font);
  setFixedSize(DluRect(0, 0, 243, 152, base).size());

  m_btnClose.setObjectName(QStringLiteral("1"));
  m_btnClose.setText(QString::fromUtf8("关闭"));
  m_btnClose.setGeometry(DluRect(194, 131, 42, 14, base));
  m_btnClose.setDefault(true);
  connect(&m_btnClose, &QPushButton::clicked, this, &QDialog::accept);

  m_tab.setObjectName(QStringLiteral("1000"));
  m_tab.setGeometry(DluRect(7, 31, 229, 95, base));
  connect(&m_tab, &CTabCtrl::SelChange, this, &CDlgMain::OnSelchangeTab);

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

void CDlgMain::OnInitDialog() {
  setWindowIcon(m_hIcon);
  m_settings.Load();

  m_wndLed.Create(m_settings.m_nLeft, m_settings.m_nTop, m_settings.m_nRight - m_settings.m_nLeft,
                  m_settings.m_nBottom - m_settings.m_nTop);
  PlaceBelowTestWindow();

  for (int i = 0; i < kPageCount; ++i) {
    m_tab.InsertItem(i, QString::fromUtf8(kTabs[i].szLabel));
  }
  m_pPages[0] = &m_dlgModule;
  m_pPages[1] = &m_dlgGrayScale;
  m_pPages[2] = &m_dlgGrid;
  m_pPages[3] = &m_dlgColor;
  m_pPages[kPageCount - 1] = &m_dlgMore;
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
  m_dlgMore.Create(&m_tab);

  const QRect rcClient = m_tab.rect();
  const QRect rcPage =
      rcClient.adjusted(kPageInsetLeft, kPageInsetTop, -kPageInsetRight, -kPageInsetBottom);
  for (CDlgTestPage* pPage : m_pPages) {
    pPage->setGeometry(rcPage);
  }
  m_tab.SetCurSel(0);
  m_dlgModule.show();
  m_timer.start();
  m_banners.InitBanners(m_rcBannerTop, m_rcBannerBottom);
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
  m_tickLog.Note();
  m_pActivePage->Tick();
  m_wndLed.UpdateTip();
  if (m_wndLed.TakeDirty() || m_pActivePage->TakeDirty()) {
    RenderActive();
  }
}

void CDlgMain::RenderActive() {
  m_pActivePage->Render();
  ++m_nRenders;
}

void CDlgMain::OnSelchangeTab() {
  for (CDlgTestPage* pPage : m_pPages) {
    pPage->hide();
  }
  const int nIndex = m_tab.GetCurSel();
  if (nIndex < 0 || nIndex >= kPageCount) {
    return;
  }
  m_pActivePage = m_pPages[nIndex];
  m_dlgMore.OnTabChanged(m_pActivePage == &m_dlgMore);
  m_pActivePage->show();
  RenderActive();
}

void CDlgMain::changeEvent(QEvent* pEvent) {
  QDialog::changeEvent(pEvent);
  if (pEvent->type() == QEvent::ActivationChange && isActiveWindow()) {
    // Clicking the panel brings the test window back over everything,
    // without taking the activation from the panel.
    m_wndLed.ShowNoActivate();
  }
}

void CDlgMain::contextMenuEvent(QContextMenuEvent* pEvent) {
  // The panel's system commands: the platform here has no system menu that
  // a program can extend, so the About command lives in this menu.
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("SystemMenu"));
  QAction* pAbout = menu.addAction(QString::fromUtf8(kAboutCommand));
  pAbout->setData(gb::kAboutCommandId);
  if (QAction* pChosen = menu.exec(pEvent->globalPos())) {
    OnSysCommand(pChosen->data().toUInt());
  }
}

void CDlgMain::OnSysCommand(unsigned nId) {
  if (!gb::IsAboutCommand(nId)) {
    return;
  }
  CDlgAbout about(this, m_hIcon);
  about.exec();
}

void CDlgMain::done(int nResult) {
  if (!m_bDestroyed) {
    OnDestroy();
  }
  QDialog::done(nResult);
}

void CDlgMain::OnDestroy() {
  m_bDestroyed = true;
  m_timer.stop();
  m_dlgMore.StopAging();
  m_wndLed.DestroyWindow();
  m_settings.Save();
  m_banners.CloseBanners();
}
