// The panel in both languages: the menu's choice shows every text again at
// once, every English text fits its control, Chinese keeps the template's
// places, and the switch touches no other setting and no pixel of the test
// window.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "core/settings/led_settings.h"
#include "core/ui/ui_settings.h"
#include "core/ui/ui_text.h"
#include "qt_test_support.h"

namespace gb {
// Two INI values are the same key with the same number.
inline bool operator==(const CIniKeyValue& a, const CIniKeyValue& b) {
  return std::string(a.szSection) == b.szSection && std::string(a.szKey) == b.szKey &&
         a.nValue == b.nValue;
}
} // namespace gb

namespace {

// The visible text of a label or button, "" for other widgets.
QString TextOf(const QWidget* pWidget) {
  if (const auto* pLabel = qobject_cast<const QLabel*>(pWidget))
    return pLabel->text();
  if (const auto* pButton = qobject_cast<const QAbstractButton*>(pWidget))
    return pButton->text();
  return {};
}

// The width the text takes inside its control, drawn as the style draws it.
int TextNeed(const QWidget* pWidget) {
  const QString text = TextOf(pWidget);
  int nText = 0;
  for (const QString& line : text.split('\n'))
    nText = std::max(nText, pWidget->fontMetrics().horizontalAdvance(line));
  const QStyle* pStyle = pWidget->style();
  if (qobject_cast<const QCheckBox*>(pWidget))
    nText += pStyle->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, pWidget) +
             pStyle->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, pWidget);
  if (qobject_cast<const QRadioButton*>(pWidget))
    nText += pStyle->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, pWidget) +
             pStyle->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, pWidget);
  if (qobject_cast<const QPushButton*>(pWidget))
    nText += 2 * pStyle->pixelMetric(QStyle::PM_ButtonMargin, nullptr, pWidget);
  return nText;
}

std::map<const QWidget*, QRect> Geometries(CPanelFixture& f) {
  std::map<const QWidget*, QRect> out;
  for (int n = 0; n < f.Dlg().PageCount(); ++n)
    for (const QWidget* p : f.Page(n).findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      out[p] = p->geometry();
  return out;
}

std::vector<gb::CIniKeyValue> OtherSettings(const gb::CLedSettings& settings) {
  std::vector<gb::CIniKeyValue> out;
  for (const gb::CIniKeyValue& v : gb::IniKeyValues(settings))
    if (std::string(v.szSection) != "UI")
      out.push_back(v);
  return out;
}

TEST(Language, TheMenuSwitchesEveryTextAtOnce) {
  CPanelFixture f;
  const gb::ELanguage system = gb::ELanguage::kChinese; // qt_test_main's
  ASSERT_EQ(f.Dlg().windowTitle(), QString::fromUtf8("ZarvexLED调试器"));
  ASSERT_EQ(f.Dlg().Tab().Bar().tabText(0), QString::fromUtf8("箱体模块"));
  const auto chineseGeometry = Geometries(f);
  const std::vector<gb::CIniKeyValue> settings = OtherSettings(f.Dlg().Settings());
  const long nRenders = f.Dlg().RenderCount();

  struct Step {
    int nChoice;
    gb::ELanguage shown;
  };
  const Step steps[] = {{gb::kLanguageEnglish, gb::ELanguage::kEnglish},
                        {gb::kLanguageChinese, gb::ELanguage::kChinese},
                        {gb::kLanguageEnglish, gb::ELanguage::kEnglish},
                        {gb::kLanguageSystem, system}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.nChoice);
    f.Dlg().OnSysCommand(gb::LanguageCommandId(step.nChoice));
    EXPECT_EQ(f.Dlg().Settings().m_ui.m_nLanguage, step.nChoice);
    EXPECT_EQ(f.Dlg().windowTitle(), QString::fromUtf8(gb::UiText("ZarvexLED调试器", step.shown)));
    const char* aszTabs[] = {"箱体模块", "灰度测试", "线条测试",
                             "色彩测试", "接线检查", "更多图案"};
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(f.Dlg().Tab().Bar().tabText(i),
                QString::fromUtf8(gb::UiText(aszTabs[i], step.shown)));
    // Every text of every page is the table's in the language shown.
    for (int n = 0; n < f.Dlg().PageCount(); ++n) {
      for (const QWidget* p : f.Page(n).findChildren<QWidget*>()) {
        const QString text = TextOf(p);
        // Digits and signs ("...", "<") read the same in both.
        if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }))
          continue;
        const bool bHasChinese =
            std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x3000; });
        EXPECT_EQ(bHasChinese, step.shown == gb::ELanguage::kChinese)
            << "page " << n << ": " << text.toStdString();
      }
    }
    // Nothing else changed, and the test window was not drawn again.
    EXPECT_EQ(OtherSettings(f.Dlg().Settings()), settings);
    EXPECT_EQ(f.Dlg().RenderCount(), nRenders);
  }
  // Back in Chinese every control sits where the template put it.
  f.Dlg().OnSysCommand(gb::LanguageCommandId(gb::kLanguageChinese));
  EXPECT_EQ(Geometries(f), chineseGeometry);
}

TEST(Language, EveryEnglishTextFitsItsPage) {
  // Where the template itself reaches past the page (an empty label for a
  // number shown later), English may reach as far.
  std::map<QString, int> templateRight;
  {
    CPanelFixture chinese;
    for (int n = 0; n < chinese.Dlg().PageCount(); ++n)
      for (const QWidget* p : chinese.Page(n).findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        templateRight[QString::number(n) + "/" + p->objectName()] = p->geometry().right();
  }
  CPanelFixture f("[UI]\r\nLanguage=2\r\n");
  ASSERT_EQ(f.Dlg().windowTitle(), QString("ZarvexLED Tester"));
  for (int n = 0; n < f.Dlg().PageCount(); ++n) {
    SCOPED_TRACE(n);
    const int nPageWidth = f.Page(n).width();
    std::vector<const QWidget*> texts;
    for (const QWidget* p : f.Page(n).findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      EXPECT_GE(p->geometry().left(), 0);
      const QString name = QString::number(n) + "/" + p->objectName();
      const int nLimit = p->objectName().isEmpty() ? nPageWidth - 1
                                                   : std::max(nPageWidth - 1, templateRight[name]);
      EXPECT_LE(p->geometry().right(), nLimit)
          << p->objectName().toStdString() << " " << TextOf(p).toStdString();
      if (TextOf(p).isEmpty())
        continue;
      EXPECT_LE(TextNeed(p), p->width()) << TextOf(p).toStdString();
      texts.push_back(p);
    }
    // No two texts lie over each other.
    for (std::size_t i = 0; i < texts.size(); ++i)
      for (std::size_t j = i + 1; j < texts.size(); ++j)
        EXPECT_FALSE(texts[i]->geometry().intersects(texts[j]->geometry()))
            << TextOf(texts[i]).toStdString() << " / " << TextOf(texts[j]).toStdString();
  }
  // The tab row holds every tab without scrolling.
  const QTabBar& bar = f.Dlg().Tab().Bar();
  EXPECT_LE(bar.sizeHint().width(), f.Dlg().Tab().width());
}

// What of a control's text does not fit it, "" when all of it does: a
// label that wraps must hold its lines in its height, any other text its
// width and its lines; a list must show its widest item whole when closed.
std::string Misfit(const QWidget* pWidget) {
  const QFontMetrics fm = pWidget->fontMetrics();
  if (const auto* pCombo = qobject_cast<const QComboBox*>(pWidget)) {
    QStyleOptionComboBox option;
    option.initFrom(pCombo);
    option.editable = pCombo->isEditable();
    option.frame = pCombo->hasFrame();
    const QRect rcField = pCombo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxEditField, pCombo);
    for (int i = 0; i < pCombo->count(); ++i) {
      const int nIcon = pCombo->itemIcon(i).isNull() ? 0 : pCombo->iconSize().width() + 4;
      if (fm.horizontalAdvance(pCombo->itemText(i)) + nIcon > rcField.width())
        return "list item " + pCombo->itemText(i).toStdString();
    }
    return {};
  }
  const QString text = TextOf(pWidget);
  if (text.isEmpty())
    return {};
  const auto* pLabel = qobject_cast<const QLabel*>(pWidget);
  if (pLabel != nullptr && pLabel->wordWrap()) {
    const QRect rc = fm.boundingRect(QRect(0, 0, pLabel->width(), 10000), Qt::TextWordWrap, text);
    return rc.width() <= pLabel->width() && rc.height() <= pLabel->height()
               ? std::string()
               : "wrapped " + text.toStdString();
  }
  // A push button's text stands clear of its frame (the style's wider
  // margin is what the English layout keeps, where it has room).
  const int nNeed = qobject_cast<const QPushButton*>(pWidget) != nullptr
                        ? fm.horizontalAdvance(text) + 4
                        : TextNeed(pWidget);
  if (nNeed > pWidget->width() ||
      fm.height() * static_cast<int>(text.count('\n') + 1) > pWidget->height())
    return text.toStdString();
  return {};
}

// Every text of every page fits its control, and the tab row holds every
// tab with no scroll arrows.
void ExpectEveryTextFits(CPanelFixture& f) {
  for (int n = 0; n < f.Dlg().PageCount(); ++n) {
    for (const QWidget* p : f.Page(n).findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      const std::string misfit = Misfit(p);
      EXPECT_EQ(misfit, "") << "page " << n << " control " << p->objectName().toStdString();
    }
  }
  // An option's or a check box's text stands clear of the next control in
  // its row.
  for (int n = 0; n < f.Dlg().PageCount(); ++n) {
    const auto controls = f.Page(n).findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* a : controls) {
      if (qobject_cast<const QRadioButton*>(a) == nullptr &&
          qobject_cast<const QCheckBox*>(a) == nullptr)
        continue;
      for (const QWidget* b : controls) {
        const QRect ra = a->geometry();
        const QRect rb = b->geometry();
        if (b == a || rb.left() <= ra.left() || rb.top() > ra.bottom() || ra.top() > rb.bottom())
          continue;
        EXPECT_LE(ra.left() + TextNeed(a) + 3, rb.left())
            << "page " << n << ": " << TextOf(a).toStdString() << " touches "
            << b->objectName().toStdString() << " " << TextOf(b).toStdString();
      }
    }
  }
  const QTabBar& bar = f.Dlg().Tab().Bar();
  EXPECT_LE(bar.sizeHint().width(), f.Dlg().Tab().width());
  const QRect rcLast = bar.tabRect(bar.count() - 1);
  EXPECT_LE(rcLast.right(), f.Dlg().Tab().width() - 1);
  EXPECT_GE(bar.fontMetrics().horizontalAdvance(bar.tabText(bar.count() - 1)), 1);
}

TEST(Language, EveryTextFitsInBothLanguagesWithTheLongestStatusLines) {
  for (const char* szLanguage : {"1", "2"}) {
    SCOPED_TRACE(szLanguage);
    const std::string ui = std::string("[UI]\r\nLanguage=") + szLanguage + "\r\n";
    {
      // A cabinet larger than a port carries: the map page's error line.
      CPanelFixture f(ui + "[Module]\r\nBoxWidth=320\r\nBoxHeight=320\r\n"
                           "[Map]\r\nPortPixels=99999\r\n");
      f.SelectTab(4);
      ASSERT_TRUE(f.Control<QLabel>(4, 2111)->text().contains(QStringLiteral("102400")));
      ExpectEveryTextFits(f);
    }
    {
      // A walk by modules at the last module of the last of twelve ports.
      CPanelFixture f(ui + "[App]\r\nLeft=0\r\nTop=0\r\nRight=1024\r\nBottom=1024\r\n"
                           "[Module]\r\nBoxWidth=64\r\nBoxHeight=64\r\nModuleWidth=8\r\n"
                           "ModuleHeight=8\r\n[Map]\r\nPortByCount=1\r\nPortBoxes=22\r\n"
                           "WalkModule=1\r\n");
      f.SelectTab(4);
      f.Button(4, 2114)->click();
      ASSERT_TRUE(f.Control<QLabel>(4, 2112)->text().contains(QStringLiteral("12-14")))
          << f.Control<QLabel>(4, 2112)->text().toStdString();
      ExpectEveryTextFits(f);
    }
  }
}

TEST(Language, TheUiSectionIsSavedAndAnOutOfRangeValueFollowsTheSystem) {
  struct Case {
    const char* szIni;
    const char* szTitle;
  };
  const Case cases[] = {
      {"[UI]\r\nLanguage=2\r\n", "ZarvexLED Tester"},
      {"[UI]\r\nLanguage=1\r\n", "ZarvexLED调试器"},
      {"[UI]\r\nLanguage=9\r\n", "ZarvexLED调试器"}, // the system's: Chinese here
      {"", "ZarvexLED调试器"},
  };
  for (const Case& c : cases) {
    CPanelFixture f(c.szIni);
    EXPECT_EQ(f.Dlg().windowTitle(), QString::fromUtf8(c.szTitle)) << c.szIni;
  }
}

} // namespace
