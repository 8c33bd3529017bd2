#include "qt/app/ui_language.h"

#include <cstdlib>
#include <vector>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include "core/settings/led_settings.h"
#include "core/ui/text_fit.h"

namespace {

// Where a widget keeps its table text, its tooltip's and its template place.
constexpr const char* kTextProperty = "gbUiText";
constexpr const char* kTipProperty = "gbUiToolTip";
constexpr const char* kPlaceProperty = "gbTemplateRect";
constexpr int kItemTextRole = Qt::UserRole + 0x4C;

void ShowText(QWidget* pWidget, const QString& text) {
  if (auto* pLabel = qobject_cast<QLabel*>(pWidget)) {
    pLabel->setText(text);
  } else if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget)) {
    pButton->setText(text);
  }
}

// The width the widget's text needs, beside what its kind draws around it.
int NeedWidth(QWidget* pWidget) {
  const QVariant key = pWidget->property(kTextProperty);
  if (!key.isValid()) {
    return 0;
  }
  const QFontMetrics fm = pWidget->fontMetrics();
  int nText = 0;
  const QString text = UiString(key.toByteArray().constData());
  for (const QString& line : text.split('\n')) {
    nText = std::max(nText, fm.horizontalAdvance(line));
  }
  const QStyle* pStyle = pWidget->style();
  if (qobject_cast<QCheckBox*>(pWidget) != nullptr) {
    return nText + pStyle->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, pWidget) +
           pStyle->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, pWidget) + 2;
  }
  if (qobject_cast<QRadioButton*>(pWidget) != nullptr) {
    return nText + pStyle->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, pWidget) +
           pStyle->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, pWidget) + 2;
  }
  if (qobject_cast<QPushButton*>(pWidget) != nullptr) {
    return nText + 2 * pStyle->pixelMetric(QStyle::PM_ButtonMargin, nullptr, pWidget) + 2;
  }
  return nText + 1;
}

} // namespace

gb::ELanguage SystemUiLanguage() {
  return gb::SystemLanguageFromEnvironment(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                                           std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

gb::ELanguage CurrentUiLanguage() {
  const gb::CLedSettings* pSettings = gb::GetSettings();
  return gb::EffectiveLanguage(pSettings ? pSettings->m_ui.m_nLanguage : gb::kLanguageSystem,
                               SystemUiLanguage());
}

QString UiString(const char* szChinese) {
  return QString::fromUtf8(gb::UiText(szChinese, CurrentUiLanguage()));
}

void SetUiText(QWidget* pWidget, const char* szChinese) {
  pWidget->setProperty(kTextProperty, QByteArray(szChinese));
  ShowText(pWidget, UiString(szChinese));
}

void SetUiToolTip(QWidget* pWidget, const char* szChinese) {
  pWidget->setProperty(kTipProperty, QByteArray(szChinese));
  pWidget->setToolTip(UiString(szChinese));
}

void AddUiItem(QComboBox* pCombo, const char* szChinese) {
  pCombo->addItem(UiString(szChinese));
  pCombo->setItemData(pCombo->count() - 1, QByteArray(szChinese), kItemTextRole);
}

void SetUiItemText(QComboBox* pCombo, int nIndex, const char* szChinese) {
  pCombo->setItemText(nIndex, UiString(szChinese));
  pCombo->setItemData(nIndex, QByteArray(szChinese), kItemTextRole);
}

void RetranslateWidgets(QWidget* pRoot) {
  std::vector<QWidget*> widgets{pRoot};
  for (QWidget* pChild : pRoot->findChildren<QWidget*>()) {
    widgets.push_back(pChild);
  }
  for (QWidget* pWidget : widgets) {
    const QVariant key = pWidget->property(kTextProperty);
    if (key.isValid()) {
      ShowText(pWidget, UiString(key.toByteArray().constData()));
    }
    const QVariant tip = pWidget->property(kTipProperty);
    if (tip.isValid()) {
      pWidget->setToolTip(UiString(tip.toByteArray().constData()));
    }
    if (auto* pCombo = qobject_cast<QComboBox*>(pWidget)) {
      for (int i = 0; i < pCombo->count(); ++i) {
        const QVariant item = pCombo->itemData(i, kItemTextRole);
        if (item.isValid()) {
          pCombo->setItemText(i, UiString(item.toByteArray().constData()));
        }
      }
    }
  }
}

int FitPageTexts(QWidget* pPage) {
  const QList<QWidget*> controls = pPage->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  std::vector<gb::CFitItem> items;
  const bool bEnglish = CurrentUiLanguage() == gb::ELanguage::kEnglish;
  for (QWidget* pControl : controls) {
    if (!pControl->property(kPlaceProperty).isValid()) {
      pControl->setProperty(kPlaceProperty, pControl->geometry());
    }
    const QRect rc = pControl->property(kPlaceProperty).toRect();
    items.push_back(
        gb::CFitItem{gb::RECT{rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()},
                     bEnglish ? NeedWidth(pControl) : 0});
  }
  // In Chinese every control takes its template place again, as it was made.
  const std::vector<gb::RECT> rects = bEnglish ? gb::FitTexts(items) : [&] {
    std::vector<gb::RECT> out;
    for (const gb::CFitItem& item : items) {
      out.push_back(item.rc);
    }
    return out;
  }();
  for (int i = 0; i < controls.size(); ++i) {
    const gb::RECT& rc = rects[static_cast<std::size_t>(i)];
    const QRect g(rc.left, rc.top, rc.Width(), rc.Height());
    if (controls[i]->geometry() != g) {
      controls[i]->setGeometry(g);
    }
  }
  return gb::RightmostEdge(rects);
}
