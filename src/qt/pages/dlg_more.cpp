#include "qt/pages/dlg_more.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <ctime>
#include <iterator>

#include "core/pages/more_patterns.h"
#include "core/pages/page_fields.h"
#include "core/pages/patterns_model.h"
#include "core/settings/led_settings.h"
#include "qt/app/dialog_layout.h"
#include "qt/app/ui_language.h"
#include "qt/pages/page_helpers.h"
#include "qt/testwnd/led_wnd.h"

namespace {

using P = gb::CPatternSettings;

// Control ids of template 160.
constexpr int kSolidFirst = 2201; // nine buttons in ESolidColor order
constexpr int kCustomColor = 2210;
constexpr int kKind = 2211;
constexpr int kPixelMode = 2212;
constexpr int kCheckerCell = 2213;
constexpr int kBars75 = 2214;
constexpr int kWedgeChannel = 2215;
constexpr int kAging = 2240;
constexpr int kAgingSetup = 2241;
constexpr int kAgingStatus = 2242;

// The number edits of the core's PatternNumbers(), in its order: edit i is
// 2220 + 2i, its up-down 2221 + 2i.
constexpr int kNumberFirst = 2220;

constexpr const char* kSolidLabels[gb::kSolidColorCount] = {"红", "绿", "蓝", "青",  "品红",
                                                            "黄", "白", "黑", "自定"};
constexpr const char* kKindLabels[gb::kMoreKindCount] = {"纯色", "棋盘格", "彩条",  "十字格",
                                                         "灰阶", "点检",   "移动条"};

QComboBox* Combo(QWidget* pPage, const gb::DialogBaseUnits& base, int nId,
                 std::initializer_list<const char*> items, ControlPlace rc) {
  auto* pCombo = new QComboBox(pPage);
  for (const char* sz : items) {
    AddUiItem(pCombo, sz);
  }
  pCombo->setObjectName(QString::number(nId));
  pCombo->setGeometry(DluRect(rc.x, rc.y, rc.cx, rc.cy, base));
  return pCombo;
}

gb::CLedSettings& Settings() {
  return *gb::GetSettings();
}

} // namespace

CDlgMore::CDlgMore(QWidget* pParent) : CDlgTestPage(160, pParent) {}

void CDlgMore::BuildControls(const gb::DialogBaseUnits& base) {
  CDialogCanvas c(this, base.nCx, base.nCy);
  for (int i = 0; i < gb::kSolidColorCount; ++i) {
    QAbstractButton* pButton = c.Button(kSolidFirst + i, kSolidLabels[i], {2 + i * 22, 1, 21, 13});
    connect(pButton, &QAbstractButton::clicked, this, [this, i] { OnSolidClicked(i); });
  }
  QAbstractButton* pCustom = c.Button(kCustomColor, "...", {200, 1, 12, 13});
  connect(pCustom, &QAbstractButton::clicked, this, &CDlgMore::OnCustomColor);

  c.Static("图案：", {2, 19, 22, 8});
  m_pKind = Combo(this, base, kKind, {}, {24, 16, 56, 13});
  for (const char* sz : kKindLabels) {
    AddUiItem(m_pKind, sz);
  }
  c.Static("亮度：", {84, 19, 22, 8});
  c.Static("点检：", {140, 19, 22, 8});
  m_pPixelMode = Combo(this, base, kPixelMode, {"点阵", "走点", "走模块"}, {162, 16, 50, 13});

  c.Static("格子：", {2, 35, 22, 8});
  m_pCheckerCell = Combo(this, base, kCheckerCell, {"像素", "模块", "箱体"}, {58, 32, 34, 13});
  m_pBars75 = c.CheckBox(kBars75, "彩条75%", {96, 34, 44, 10});
  c.Static("线距：", {140, 35, 22, 8});

  c.Static("级数：", {2, 51, 22, 8});
  m_pWedgeChannel = Combo(this, base, kWedgeChannel, {"全部", "红", "绿", "蓝"}, {58, 48, 34, 13});
  c.Static("间隔：", {96, 51, 22, 8});
  c.Static("条宽：", {150, 51, 22, 8});

  // Number edits, placed by their order in kNumbers.
  constexpr ControlPlace kPlaces[] = {{106, 16, 30, 13}, {24, 32, 32, 13},  {162, 32, 36, 13},
                                      {24, 48, 32, 13},  {118, 48, 30, 13}, {172, 48, 22, 13},
                                      {196, 48, 16, 13}};
  const auto numbers = gb::PatternNumbers();
  for (std::size_t i = 0; i < numbers.size() && i < std::size(kPlaces); ++i) {
    const int nEdit = kNumberFirst + 2 * static_cast<int>(i);
    QLineEdit* pEdit = c.Edit(nEdit, EditStyle::kDigitsOnly, kPlaces[i]);
    if (numbers[i].bSpin) {
      c.UpDown(nEdit + 1, pEdit, {kPlaces[i].x + kPlaces[i].cx - 10, kPlaces[i].y, 10, 13});
    }
    connect(pEdit, &QLineEdit::textChanged, this, &CDlgMore::OnNumberChanged);
  }

  m_pAging = c.Button(kAging, "开始老化", {2, 64, 40, 13});
  QAbstractButton* pSetup = c.Button(kAgingSetup, "老化设置...", {44, 64, 46, 13});
  m_pStatus = c.Static("", {94, 63, 118, 17});
  m_pStatus->setObjectName(QString::number(kAgingStatus));

  connect(m_pKind, &QComboBox::currentIndexChanged, this, &CDlgMore::OnKindChanged);
  for (QComboBox* pCombo : {m_pPixelMode, m_pCheckerCell, m_pWedgeChannel}) {
    connect(pCombo, &QComboBox::currentIndexChanged, this, &CDlgMore::OnChoiceChanged);
  }
  connect(m_pBars75, &QAbstractButton::clicked, this, &CDlgMore::OnChoiceChanged);
  connect(m_pAging, &QAbstractButton::clicked, this, &CDlgMore::OnAgingClicked);
  connect(pSetup, &QAbstractButton::clicked, this, &CDlgMore::OnAgingSetup);
}

void CDlgMore::OnInitDialog() {
  int nNumberEdit = kNumberFirst;
  for (const gb::CPatternNumber& n : gb::PatternNumbers()) {
    ShowValueInUseWhenLeft(this, nNumberEdit,
                           [pn = n.pnField] { return Settings().m_patterns.*pn; });
    nNumberEdit += 2;
  }
  const P& p = Settings().m_patterns;
  int nEdit = kNumberFirst;
  for (const gb::CPatternNumber& n : gb::PatternNumbers()) {
    if (n.bSpin) {
      SetSpinRange(this, nEdit + 1, n.nLow, n.nHigh, n.nSpinStep);
    }
    SetDlgItemInt(this, nEdit, p.*n.pnField);
    nEdit += 2;
  }
  m_pKind->setCurrentIndex(p.m_nKind);
  m_pPixelMode->setCurrentIndex(p.m_nPixelMode);
  m_pCheckerCell->setCurrentIndex(p.m_nCheckerCell);
  m_pWedgeChannel->setCurrentIndex(p.m_nWedgeChannel);
  m_pBars75->setChecked(p.m_nBarsPercent == 75);
  m_state.Reselect(NowMs());
  ShowStatus();
  m_bInited = 1;
}

bool CDlgMore::SelectPattern(int nPattern) {
  P& p = Settings().m_patterns;
  if (!gb::SelectMorePattern(p, nPattern)) {
    return false;
  }
  // The controls follow; their handlers see the values already stored.
  m_pKind->setCurrentIndex(p.m_nKind);
  m_pPixelMode->setCurrentIndex(p.m_nPixelMode);
  m_state.Reselect(NowMs());
  m_bDirty = 1;
  return true;
}

void CDlgMore::OnSolidClicked(int nColor) {
  SelectPattern(gb::kPatternSolidFirst + nColor);
}

void CDlgMore::OnCustomColor() {
  P& p = Settings().m_patterns;
  const gb::COLORREF cr = PickColor(gb::MakeRgb(static_cast<unsigned>(p.m_nCustomRed),
                                                static_cast<unsigned>(p.m_nCustomGreen),
                                                static_cast<unsigned>(p.m_nCustomBlue)),
                                    this);
  p.m_nCustomRed = static_cast<int>(gb::RedOf(cr));
  p.m_nCustomGreen = static_cast<int>(gb::GreenOf(cr));
  p.m_nCustomBlue = static_cast<int>(gb::BlueOf(cr));
  SelectPattern(gb::kPatternSolidFirst + static_cast<int>(gb::ESolidColor::kCustom));
}

void CDlgMore::OnKindChanged() {
  if (!m_bInited) {
    return;
  }
  const int nKind = m_pKind->currentIndex();
  if (nKind >= 0 && nKind < gb::kMoreKindCount) {
    Settings().m_patterns.m_nKind = nKind;
  }
  m_state.Reselect(NowMs());
  m_bDirty = 1;
}

void CDlgMore::OnChoiceChanged() {
  if (!m_bInited) {
    return;
  }
  P& p = Settings().m_patterns;
  p.m_nPixelMode = std::max(0, m_pPixelMode->currentIndex());
  p.m_nCheckerCell = std::max(0, m_pCheckerCell->currentIndex());
  p.m_nWedgeChannel = std::max(0, m_pWedgeChannel->currentIndex());
  p.m_nBarsPercent = m_pBars75->isChecked() ? 75 : 100;
  m_state.Reselect(NowMs());
  m_bDirty = 1;
}

void CDlgMore::OnNumberChanged() {
  if (!m_bInited) {
    return;
  }
  P& p = Settings().m_patterns;
  int nEdit = kNumberFirst;
  for (const gb::CPatternNumber& n : gb::PatternNumbers()) {
    p.*n.pnField = GetDlgItemIntInRange(this, nEdit, n.nLow, n.nHigh, p.*n.pnField);
    nEdit += 2;
  }
  m_bDirty = 1;
}

void CDlgMore::OnAgingClicked() {
  if (m_state.Aging().IsRunning()) {
    StopAging();
  } else {
    m_state.StartAging(NowMs(), std::time(nullptr), Settings());
  }
  SetUiText(m_pAging, m_state.Aging().IsRunning() ? "停止老化" : "开始老化");
  ShowStatus();
  m_bDirty = 1;
}

void CDlgMore::StopAging() {
  m_state.StopAging(std::time(nullptr));
  m_state.Reselect(NowMs());
  if (m_pAging != nullptr) {
    SetUiText(m_pAging, "开始老化");
  }
  ShowStatus();
  m_bDirty = 1;
}

void CDlgMore::OnAgingSetup() {
  // The sequence: eight slots of a pattern (or none) and its time in
  // seconds, and the run's total length in minutes (0: until stopped).
  P& p = Settings().m_patterns;
  QDialog dialog(window());
  dialog.setObjectName(QStringLiteral("AgingSetup"));
  dialog.setWindowTitle(UiString("老化设置"));
  auto* pGrid = new QGridLayout(&dialog);
  const auto* pDigits = new QRegularExpressionValidator(QRegularExpression("[0-9]{0,6}"), &dialog);
  QComboBox* apPatterns[gb::kAgingSlots] = {};
  QLineEdit* apSeconds[gb::kAgingSlots] = {};
  for (int i = 0; i < gb::kAgingSlots; ++i) {
    pGrid->addWidget(
        new QLabel(QString::fromStdString(gb::UiFormat(CurrentUiLanguage(), "第%d步：", i + 1))), i,
        0);
    apPatterns[i] = new QComboBox;
    apPatterns[i]->setObjectName(QStringLiteral("AgingPattern%1").arg(i + 1));
    apPatterns[i]->addItem(UiString("（不用）"));
    for (const gb::CPatternEntry& entry : gb::PatternCatalog()) {
      apPatterns[i]->addItem(UiString(entry.szLabel));
    }
    apPatterns[i]->setCurrentIndex(gb::AgingPatternSlot(p, i));
    pGrid->addWidget(apPatterns[i], i, 1);
    apSeconds[i] = new QLineEdit(QString::number(gb::AgingSecondsSlot(p, i)));
    apSeconds[i]->setObjectName(QStringLiteral("AgingSeconds%1").arg(i + 1));
    apSeconds[i]->setValidator(pDigits);
    pGrid->addWidget(apSeconds[i], i, 2);
    pGrid->addWidget(new QLabel(UiString("秒")), i, 3);
  }
  pGrid->addWidget(new QLabel(UiString("总时长：")), gb::kAgingSlots, 0);
  auto* pTotal = new QLineEdit(QString::number(p.m_nAgingTotalMinutes));
  pTotal->setObjectName(QStringLiteral("AgingTotalMinutes"));
  pTotal->setValidator(pDigits);
  pGrid->addWidget(pTotal, gb::kAgingSlots, 1, 1, 2);
  pGrid->addWidget(new QLabel(UiString("分钟（0：一直运行）")), gb::kAgingSlots, 3);
  auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  pButtons->button(QDialogButtonBox::Ok)->setText(UiString("确定"));
  pButtons->button(QDialogButtonBox::Cancel)->setText(UiString("取消"));
  const auto input = [&] {
    gb::CAgingInput in;
    for (int i = 0; i < gb::kAgingSlots; ++i) {
      in.anPatterns[i] = std::max(0, apPatterns[i]->currentIndex());
      in.astrSeconds[i] = apSeconds[i]->text().toStdString();
    }
    in.strTotalMinutes = pTotal->text().toStdString();
    return in;
  };
  // A value outside its range is named with the range; the dialog stays open
  // on that field.
  connect(pButtons, &QDialogButtonBox::accepted, &dialog, [&] {
    const auto error = gb::CheckAgingInput(input(), CurrentUiLanguage());
    if (!error) {
      dialog.accept();
      return;
    }
    QLineEdit* pField = error->nField < gb::kAgingSlots ? apSeconds[error->nField] : pTotal;
    QMessageBox box(QMessageBox::Warning, UiString("老化设置"),
                    QString::fromStdString(error->strMessage), QMessageBox::Ok, &dialog);
    box.setObjectName(QStringLiteral("AgingInputError"));
    box.button(QMessageBox::Ok)->setText(UiString("确定"));
    box.exec();
    dialog.activateWindow();
    pField->setFocus();
    pField->selectAll();
  });
  connect(pButtons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  pGrid->addWidget(pButtons, gb::kAgingSlots + 1, 0, 1, 4);
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }
  gb::ApplyAgingInput(input(), p);
}

void CDlgMore::OnTabChanged(bool bThisPage) {
  if (bThisPage) {
    m_state.Reselect(NowMs());
  } else if (m_state.Aging().IsRunning()) {
    StopAging();
  }
}

void CDlgMore::ShowStatus() {
  std::string strStatus = m_state.StatusText(CurrentUiLanguage());
  if (strStatus != m_strShownStatus) {
    m_pStatus->setText(QString::fromStdString(strStatus));
    m_strShownStatus = std::move(strStatus);
  }
}

int CDlgMore::Retranslate() {
  const int nRight = CDlgTestPage::Retranslate();
  ShowStatus();
  return nRight;
}

void CDlgMore::Tick() {
  const bool bWasRunning = m_state.Aging().IsRunning();
  if (m_state.Tick(NowMs(), std::time(nullptr), Settings())) {
    m_bDirty = 1;
  }
  if (bWasRunning && !m_state.Aging().IsRunning()) {
    SetUiText(m_pAging, "开始老化");
  }
  ShowStatus();
}

void CDlgMore::Render() {
  const gb::CLedSettings& s = Settings();
  gb::RenderCatalogPattern(m_pLedWnd->GetBackBuffer(), s, m_state.Pattern(s), m_state.Step());
  m_pLedWnd->Present();
}
