#include "core/remote/remote_state.h"

#include <cstring>

#include "core/pages/patterns_model.h"
#include "core/remote/flat_json.h"
#include "core/remote/remote_command.h"

namespace gb {

namespace {

constexpr const char* kPageTexts[] = {
    "ZarvexLED调试器 远程控制",
    "回到箱体模块",
    "测试图案",
    "灰度测试",
    "红",
    "绿",
    "蓝",
    "自动变化",
    "线条测试",
    "左斜线",
    "右斜线",
    "竖线",
    "横线",
    "暂停",
    "接线检查",
    "开始走位",
    "上一个",
    "下一个",
    "停止",
    "更多图案",
    "开始老化",
    "停止老化",
    "错误",
    "已连接",
    "连接中断，正在重试…",
    "继续走动",
    "暂停走动",
    "继续",
    "当前：",
    "配置方案",
    "加载方案",
    "（没有方案）",
};

} // namespace

std::span<const char* const> RemotePageTexts() noexcept {
  return kPageTexts;
}

std::string BuildStateDocument(const CLedSettings& settings, const CRemoteView& view) {
  const auto names = LineTypeNames();
  const char* szType =
      view.nLineType >= 0 && static_cast<std::size_t>(view.nLineType) < names.size()
          ? names[static_cast<std::size_t>(view.nLineType)]
          : "none";
  std::string doc = "{\"tab\":" + std::to_string(view.nTab) +
                    ",\"tabCount\":" + std::to_string(view.nTabCount) + ",\"tabs\":[";
  for (std::size_t i = 0; i < view.tabNames.size(); ++i)
    doc += (i == 0 ? "" : ",") + JsonQuote(view.tabNames[i]);
  doc += std::string("]") + ",\"window\":{\"left\":" + std::to_string(settings.m_nLeft) +
         ",\"top\":" + std::to_string(settings.m_nTop) +
         ",\"right\":" + std::to_string(settings.m_nRight) +
         ",\"bottom\":" + std::to_string(settings.m_nBottom) + "}" +
         ",\"lines\":{\"type\":" + JsonQuote(szType) +
         ",\"paused\":" + (view.bLinesPaused ? "true" : "false") + "}";
  doc += std::string(",\"walk\":{\"active\":") + (view.bWalkActive ? "true" : "false") +
         ",\"paused\":" + (view.bWalkPaused ? "true" : "false") +
         ",\"step\":" + std::to_string(view.nWalkStep) +
         ",\"label\":" + JsonQuote(view.strWalkLabel) + "}";
  const auto catalog = PatternCatalog();
  const bool bKnown =
      view.nMorePattern >= 0 && static_cast<std::size_t>(view.nMorePattern) < catalog.size();
  doc += ",\"more\":{\"pattern\":" +
         JsonQuote(bKnown ? catalog[static_cast<std::size_t>(view.nMorePattern)].szName : "none") +
         ",\"aging\":" + (view.bAging ? "true" : "false") + ",\"choices\":[";
  // The names patterns/select takes, and what the panel calls them.
  std::string strLabels;
  for (const CPatternEntry& entry : catalog) {
    CPatternSettings scratch;
    if (!SelectMorePattern(scratch, static_cast<int>(&entry - catalog.data())))
      continue;
    const char* szComma = strLabels.empty() ? "" : ",";
    doc += szComma + JsonQuote(entry.szName);
    strLabels += szComma + JsonQuote(UiText(entry.szLabel, view.eLanguage));
  }
  doc += "],\"labels\":[" + strLabels + "]}";
  // Keys of one section follow each other in the table; a section opens
  // where its name changes.
  const char* szSection = nullptr;
  for (const CIniKeyValue& value : IniKeyValues(settings)) {
    if (szSection == nullptr || std::strcmp(szSection, value.szSection) != 0) {
      doc += szSection == nullptr ? "," : "},";
      doc += JsonQuote(value.szSection) + ":{";
      szSection = value.szSection;
    } else {
      doc += ',';
    }
    doc += JsonQuote(value.szKey) + ":" + std::to_string(value.nValue);
  }
  if (szSection != nullptr)
    doc += '}';
  doc += std::string(",\"language\":") +
         (view.eLanguage == ELanguage::kEnglish ? "\"en\"" : "\"zh\"") + ",\"texts\":{";
  for (const char* szText : kPageTexts) {
    doc += (szText == kPageTexts[0] ? "" : ",") + JsonQuote(szText) + ":" +
           JsonQuote(UiText(szText, view.eLanguage));
  }
  doc += "}}";
  return doc;
}

} // namespace gb
