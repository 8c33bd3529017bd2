#include "qt/pages/dlg_map.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

#include "core/pages/map_pattern.h"
#include "core/raster/back_buffer.h"
#include "core/settings/led_settings.h"
#include "qt/app/dialog_layout.h"
#include "qt/app/ui_language.h"
#include "qt/pages/color_swatch.h"
#include "qt/pages/page_helpers.h"
#include "qt/testwnd/led_wnd.h"

namespace {

constexpr int kOrder = 2101;
constexpr int kOrderIcon = 2102;
constexpr int kByCount = 2103;
constexpr int kPortBoxes = 2104;
constexpr int kPortBoxesSpin = 2105;
constexpr int kByPixels = 2106;
constexpr int kPortPixels = 2107;
constexpr int kFrameRate = 2108;
constexpr int kBitDepth = 2109;
constexpr int kFromRate = 2110;
constexpr int kSummary = 2111;
constexpr int kLit = 2112;
constexpr int kStart = 2113;
constexpr int kPrev = 2114;
constexpr int kNext = 2115;
constexpr int kStop = 2116;
constexpr int kUnitBox = 2117;
constexpr int kUnitModule = 2118;
constexpr int kInterval = 2119;
constexpr int kIntervalSpin = 2120;
constexpr int kWalkSwatch = 2121;
constexpr int kWalkColor = 2122;

// The order pictures: the panel's preview and the list's icons.
constexpr int kPreviewPx = 32;
constexpr int kListIconPx = 16;

QImage OrderIcon(int nOrder, int nSizePx) {
  gb::CBackBuffer buffer;
  buffer.Create(nullptr, nSizePx, nSizePx);
  gb::RenderMapOrderIcon(buffer, nOrder);
  const gb::CBitmap& bmp = *buffer.GetBitmap();
  QImage image(bmp.Width(), bmp.Height(), QImage::Format_RGB32);
  for (int y = 0; y < bmp.Height(); ++y) {
    std::copy(bmp.Row(y), bmp.Row(y) + bmp.Width(),
              reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
  }
  return image;
}

const char* StartText(const gb::CMapWalk& walk) {
  if (!walk.IsActive()) {
    return "开始走位";
  }
  return walk.IsRunning() ? "暂停" : "继续";
}

} // namespace

CDlgMap::CDlgMap(QWidget* pParent) : CDlgTestPage(150, pParent) {}

void CDlgMap::BuildControls(const gb::DialogBaseUnits& base) {
  CDialogCanvas c(this, base.nCx, base.nCy);
  c.Static("走线顺序：", {4, 4, 41, 8});
  m_pOrder = new QComboBox(this);
  m_pOrder->setObjectName(QString::number(kOrder));
  m_pOrder->setGeometry(DluRect(46, 2, 144, 12, base));
  m_pOrder->setIconSize(QSize(kListIconPx, kListIconPx));
  for (int n = 0; n < gb::kMapOrderCount; ++n) {
    m_pOrder->addItem(QIcon(QPixmap::fromImage(OrderIcon(n, kListIconPx))), QString());
    SetUiItemText(m_pOrder, n, gb::MapOrderName(n));
  }
  m_pOrderIcon = new QLabel(this);
  m_pOrderIcon->setObjectName(QString::number(kOrderIcon));
  m_pOrderIcon->setGeometry(DluRect(192, 1, 26, 30, base));
  m_pOrderIcon->setAlignment(Qt::AlignCenter);

  QAbstractButton* pByCount = c.Radio(kByCount, "每口箱数", {4, 19, 44, 10});
  QLineEdit* pBoxes = c.Edit(kPortBoxes, EditStyle::kDigitsOnly, {50, 17, 36, 12});
  c.UpDown(kPortBoxesSpin, pBoxes, {78, 17, 11, 12});
  QAbstractButton* pByPixels = c.Radio(kByPixels, "每口像素", {92, 19, 44, 10});
  QLineEdit* pPixels = c.Edit(kPortPixels, EditStyle::kDigitsOnly, {138, 17, 48, 12});
  c.Static("帧率：", {4, 35, 24, 8});
  QLineEdit* pRate = c.Edit(kFrameRate, EditStyle::kDigitsOnly, {28, 33, 24, 12});
  c.Static("位深：", {56, 35, 24, 8});
  QLineEdit* pDepth = c.Edit(kBitDepth, EditStyle::kDigitsOnly, {80, 33, 20, 12});
  QAbstractButton* pFromRate = c.Button(kFromRate, "按帧率算带载", {104, 32, 60, 14});
  m_pSummary = c.Static("", {4, 46, 150, 16});
  m_pSummary->setWordWrap(true);
  m_pSummary->setObjectName(QString::number(kSummary));
  m_pLit = c.Static("", {156, 46, 62, 16});
  m_pLit->setWordWrap(true);
  m_pLit->setObjectName(QString::number(kLit));

  m_pStart = c.Button(kStart, "开始走位", {4, 62, 36, 14});
  QAbstractButton* pPrev = c.Button(kPrev, "<", {42, 62, 12, 14});
  QAbstractButton* pNext = c.Button(kNext, ">", {56, 62, 12, 14});
  QAbstractButton* pStop = c.Button(kStop, "停止", {70, 62, 24, 14});
  SetUiToolTip(pPrev, "上一个");
  SetUiToolTip(pNext, "下一个");
  QAbstractButton* pUnitBox = c.Radio(kUnitBox, "箱体", {98, 64, 26, 10});
  QAbstractButton* pUnitModule = c.Radio(kUnitModule, "模块", {127, 64, 26, 10});
  QLineEdit* pInterval = c.Edit(kInterval, EditStyle::kDigitsOnly, {156, 62, 35, 14});
  c.UpDown(kIntervalSpin, pInterval, {180, 62, 11, 14});
  m_pWalkSwatch = c.Swatch(kWalkSwatch, {193, 64, 10, 10});
  QAbstractButton* pColor = c.Button(kWalkColor, "...", {204, 62, 14, 14});
  // The two pairs of radio buttons are groups of their own.
  for (QAbstractButton* p : {pByCount, pByPixels, pUnitBox, pUnitModule}) {
    p->setAutoExclusive(false);
  }

  connect(m_pOrder, &QComboBox::currentIndexChanged, this, &CDlgMap::OnOrderChanged);
  connect(pByCount, &QAbstractButton::clicked, this, [this, pByCount, pByPixels] {
    pByCount->setChecked(true);
    pByPixels->setChecked(false);
    OnPortModeClicked();
  });
  connect(pByPixels, &QAbstractButton::clicked, this, [this, pByCount, pByPixels] {
    pByPixels->setChecked(true);
    pByCount->setChecked(false);
    OnPortModeClicked();
  });
  connect(pBoxes, &QLineEdit::textChanged, this, &CDlgMap::OnChangePortBoxes);
  connect(pPixels, &QLineEdit::textChanged, this, &CDlgMap::OnChangePortPixels);
  connect(pRate, &QLineEdit::textChanged, this, &CDlgMap::OnChangeRateOrDepth);
  connect(pDepth, &QLineEdit::textChanged, this, &CDlgMap::OnChangeRateOrDepth);
  connect(pFromRate, &QAbstractButton::clicked, this, &CDlgMap::OnCapacityFromRate);
  connect(m_pStart, &QAbstractButton::clicked, this, &CDlgMap::WalkStartPause);
  connect(pPrev, &QAbstractButton::clicked, this, &CDlgMap::WalkPrev);
  connect(pNext, &QAbstractButton::clicked, this, &CDlgMap::WalkNext);
  connect(pStop, &QAbstractButton::clicked, this, &CDlgMap::WalkStop);
  connect(pUnitBox, &QAbstractButton::clicked, this, [this, pUnitBox, pUnitModule] {
    pUnitBox->setChecked(true);
    pUnitModule->setChecked(false);
    OnWalkUnitClicked();
  });
  connect(pUnitModule, &QAbstractButton::clicked, this, [this, pUnitBox, pUnitModule] {
    pUnitModule->setChecked(true);
    pUnitBox->setChecked(false);
    OnWalkUnitClicked();
  });
  connect(pInterval, &QLineEdit::textChanged, this, &CDlgMap::OnChangeWalkInterval);
  connect(pColor, &QAbstractButton::clicked, this, &CDlgMap::OnWalkColor);
}

void CDlgMap::OnInitDialog() {
  const auto map = [] { return &gb::GetSettings()->m_map; };
  ShowValueInUseWhenLeft(this, kPortBoxes, [map] { return map()->m_nPortBoxes; });
  ShowValueInUseWhenLeft(this, kPortPixels, [map] { return map()->m_nPortPixels; });
  ShowValueInUseWhenLeft(this, kFrameRate, [map] { return map()->m_nFrameRate; });
  ShowValueInUseWhenLeft(this, kBitDepth, [map] { return map()->m_nBitDepth; });
  ShowValueInUseWhenLeft(this, kInterval, [map] { return map()->m_nWalkInterval; });
  const gb::CMapSettings& m = gb::GetSettings()->m_map;
  m_pOrder->setCurrentIndex(m.m_nOrder);
  m_pOrderIcon->setPixmap(QPixmap::fromImage(OrderIcon(m.m_nOrder, kPreviewPx)));
  SetChecked(this, kByCount, m.m_nPortByCount != 0 ? 1 : 0);
  SetChecked(this, kByPixels, m.m_nPortByCount != 0 ? 0 : 1);
  SetSpinRange(this, kPortBoxesSpin, 1, gb::kMapPortBoxesMax, 1);
  SetDlgItemInt(this, kPortBoxes, m.m_nPortBoxes);
  SetDlgItemInt(this, kPortPixels, m.m_nPortPixels);
  SetDlgItemInt(this, kFrameRate, m.m_nFrameRate);
  SetDlgItemInt(this, kBitDepth, m.m_nBitDepth);
  SetChecked(this, kUnitBox, m.m_nWalkModule != 0 ? 0 : 1);
  SetChecked(this, kUnitModule, m.m_nWalkModule != 0 ? 1 : 0);
  SetSpinRange(this, kIntervalSpin, gb::kMapWalkIntervalMin, gb::kMapWalkIntervalMax, 100);
  SetDlgItemInt(this, kInterval, m.m_nWalkInterval);
  m_pWalkSwatch->SetColor(gb::MakeRgb(static_cast<unsigned>(m.m_nWalkRed),
                                      static_cast<unsigned>(m.m_nWalkGreen),
                                      static_cast<unsigned>(m.m_nWalkBlue)));
  m_bInited = 1;
}

void CDlgMap::OnOrderChanged(int nIndex) {
  if (!m_bInited || nIndex < 0) {
    return;
  }
  gb::GetSettings()->m_map.m_nOrder = nIndex;
  m_pOrderIcon->setPixmap(QPixmap::fromImage(OrderIcon(nIndex, kPreviewPx)));
  m_bDirty = 1;
}

void CDlgMap::OnPortModeClicked() {
  if (!m_bInited) {
    return;
  }
  gb::GetSettings()->m_map.m_nPortByCount = IsChecked(this, kByCount);
  m_bDirty = 1;
}

void CDlgMap::OnChangePortBoxes() {
  if (!m_bInited) {
    return;
  }
  gb::CMapSettings& m = gb::GetSettings()->m_map;
  m.m_nPortBoxes = GetDlgItemIntInRange(this, kPortBoxes, 1, gb::kMapPortBoxesMax, m.m_nPortBoxes);
  m_bDirty = 1;
}

void CDlgMap::OnChangePortPixels() {
  if (!m_bInited) {
    return;
  }
  gb::CMapSettings& m = gb::GetSettings()->m_map;
  m.m_nPortPixels =
      GetDlgItemIntInRange(this, kPortPixels, 1, gb::kMapPortPixelsMax, m.m_nPortPixels);
  m_bDirty = 1;
}

void CDlgMap::OnChangeRateOrDepth() {
  if (!m_bInited) {
    return;
  }
  gb::CMapSettings& m = gb::GetSettings()->m_map;
  m.m_nFrameRate = GetDlgItemIntInRange(this, kFrameRate, 1, gb::kMapFrameRateMax, m.m_nFrameRate);
  m.m_nBitDepth = GetDlgItemIntInRange(this, kBitDepth, 1, gb::kMapBitDepthMax, m.m_nBitDepth);
}

void CDlgMap::OnCapacityFromRate() {
  const gb::CMapSettings& m = gb::GetSettings()->m_map;
  // The pixels edit's change report stores the capacity and redraws.
  SetDlgItemInt(this, kPortPixels, gb::PortPixelsFromRate(m.m_nFrameRate, m.m_nBitDepth));
  SetChecked(this, kByPixels, 1);
  SetChecked(this, kByCount, 0);
  OnPortModeClicked();
}

void CDlgMap::OnChangeWalkInterval() {
  if (!m_bInited) {
    return;
  }
  gb::CMapSettings& m = gb::GetSettings()->m_map;
  m.m_nWalkInterval = GetDlgItemIntInRange(this, kInterval, gb::kMapWalkIntervalMin,
                                           gb::kMapWalkIntervalMax, m.m_nWalkInterval);
}

void CDlgMap::OnWalkUnitClicked() {
  if (!m_bInited) {
    return;
  }
  gb::CLedSettings* s = gb::GetSettings();
  const int nModule = IsChecked(this, kUnitModule);
  if (nModule != s->m_map.m_nWalkModule) {
    // The lit cabinet stays lit: the walk goes on at its first module, or at
    // the cabinet that holds the lit module.
    UpdatePlan();
    m_walk.MoveTo(gb::WalkStepForUnit(m_plan, nModule != 0, s->m_nModuleWidth, s->m_nModuleHeight,
                                      m_walk.Step()));
  }
  s->m_map.m_nWalkModule = nModule;
  UpdateWalkTexts();
  m_bDirty = 1;
}

void CDlgMap::OnWalkColor() {
  gb::CMapSettings& m = gb::GetSettings()->m_map;
  gb::COLORREF cr =
      gb::MakeRgb(static_cast<unsigned>(m.m_nWalkRed), static_cast<unsigned>(m.m_nWalkGreen),
                  static_cast<unsigned>(m.m_nWalkBlue));
  ChooseSwatchColor(this, cr, m_pWalkSwatch);
  m.m_nWalkRed = static_cast<int>(gb::RedOf(cr));
  m.m_nWalkGreen = static_cast<int>(gb::GreenOf(cr));
  m.m_nWalkBlue = static_cast<int>(gb::BlueOf(cr));
  m_bDirty = 1;
}

int CDlgMap::WalkUnits() const {
  const gb::CLedSettings* s = gb::GetSettings();
  return gb::WalkUnitCount(m_plan, s->m_map.m_nWalkModule != 0, s->m_nModuleWidth,
                           s->m_nModuleHeight);
}

void CDlgMap::WalkStartPause() {
  UpdatePlan();
  m_walk.StartPause(NowMs());
  UpdateWalkTexts();
  m_bDirty = 1;
}

void CDlgMap::WalkPrev() {
  UpdatePlan();
  m_walk.Prev(NowMs(), WalkUnits());
  UpdateWalkTexts();
  m_bDirty = 1;
}

void CDlgMap::WalkNext() {
  UpdatePlan();
  m_walk.Next(NowMs(), WalkUnits());
  UpdateWalkTexts();
  m_bDirty = 1;
}

void CDlgMap::WalkStop() {
  m_walk.Stop();
  UpdateWalkTexts();
  m_bDirty = 1;
}

void CDlgMap::Tick() {
  if (!m_walk.IsRunning()) {
    return;
  }
  // The interval box is read on every tick, so a number being typed takes
  // effect at once, as on the gray page.
  const int nInterval =
      GetDlgItemIntInRange(this, kInterval, gb::kMapWalkIntervalMin, gb::kMapWalkIntervalMax,
                           gb::GetSettings()->m_map.m_nWalkInterval);
  if (m_walk.Tick(NowMs(), static_cast<gb::DWORD>(nInterval), WalkUnits())) {
    UpdateWalkTexts();
    m_bDirty = 1;
  }
}

void CDlgMap::UpdatePlan() {
  const gb::CLedSettings* s = gb::GetSettings();
  m_plan = gb::PlanPorts(
      gb::MakeWallGrid(WindowWidth(), WindowHeight(), s->m_nBoxWidth, s->m_nBoxHeight), s->m_map);
  m_pSummary->setText(QString::fromStdString(gb::MapSummaryText(m_plan, CurrentUiLanguage())));
}

void CDlgMap::UpdateWalkTexts() {
  SetUiText(m_pStart, StartText(m_walk));
  if (!m_walk.IsActive()) {
    m_pLit->clear();
    return;
  }
  m_pLit->setText(UiString("当前：") + QString::fromStdString(WalkLabel()));
}

std::string CDlgMap::WalkLabel() const {
  if (!m_walk.IsActive()) {
    return {};
  }
  const gb::CLedSettings* s = gb::GetSettings();
  const gb::CWalkUnit unit = gb::WalkUnitAt(m_plan, s->m_map.m_nOrder, s->m_map.m_nWalkModule != 0,
                                            s->m_nModuleWidth, s->m_nModuleHeight, m_walk.Step());
  return gb::WalkUnitText(m_plan, unit, CurrentUiLanguage());
}

int CDlgMap::Retranslate() {
  const int nRight = CDlgTestPage::Retranslate();
  UpdatePlan();
  UpdateWalkTexts();
  return nRight;
}

void CDlgMap::Render() {
  const gb::CLedSettings* s = gb::GetSettings();
  UpdatePlan();
  UpdateWalkTexts();
  gb::CMapPatternParams params;
  params.m_nWidth = WindowWidth();
  params.m_nHeight = WindowHeight();
  params.m_nModuleWidth = s->m_nModuleWidth;
  params.m_nModuleHeight = s->m_nModuleHeight;
  params.m_nBoxWidth = s->m_nBoxWidth;
  params.m_nBoxHeight = s->m_nBoxHeight;
  params.m_map = s->m_map;
  params.m_bWalk = m_walk.IsActive();
  params.m_nWalkStep = m_walk.Step();
  gb::RenderMapPattern(m_pLedWnd->GetBackBuffer(), params, m_plan);
  if (!isHidden()) {
    m_pLedWnd->SetTipPlan(&m_plan); // the tip's line follows the new plan
  }
  m_pLedWnd->Present();
}

void CDlgMap::setVisible(bool bVisible) {
  CDlgTestPage::setVisible(bVisible);
  if (m_pLedWnd) {
    m_pLedWnd->SetTipPlan(bVisible ? &m_plan : nullptr);
  }
}
