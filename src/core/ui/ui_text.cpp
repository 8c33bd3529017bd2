#include "core/ui/ui_text.h"

namespace gb {

namespace {

// The English of every Chinese text, grouped by where it shows. English
// labels are kept short: the dialog templates were drawn for two to five
// Chinese characters, and the panel widens a label only as far as its row
// has room.
constexpr CUiTextEntry kTexts[] = {
    // The control panel, its menu and its boxes.
    {"ZarvexLED调试器", "ZarvexLED Tester"},
    {"关于本软件(&A)...", "&About..."},
    {"远程控制...", "Remote control..."},
    // The test windows' commands.
    {"测试窗口对齐到", "Snap test window to"},
    {"整个桌面", "Whole desktop"},
    {"屏幕 %d", "Screen %d"},
    {"新建测试窗口", "New test window"},
    {"当前测试窗口", "Selected test window"},
    {"测试窗口 %d", "Test window %d"},
    {"关闭当前测试窗口", "Close selected test window"},
    {"远程控制", "Remote control"},
    {"语言 / Language", "语言 / Language"},
    {"跟随系统", "System"},
    {"中文", "中文"},
    {"关闭", "Close"},
    {"键盘操作", "Keyboard"},
    {"关于", "About"},
    {"确定", "OK"},
    {"取消", "Cancel"},
    {"ZarvexLED调试器 v1.0\nGlowbench "
     "出品\nhttps://www.glowbench.example\nsupport@glowbench.example",
     "ZarvexLED Tester v1.0\nMade by Glowbench\nhttps://www.glowbench.example\n"
     "support@glowbench.example"},
    {"ZarvexLED调试器 v1.0\nGlowbench 出品\nwww.glowbench.example\nsupport@glowbench.example",
     "ZarvexLED Tester v1.0\nMade by Glowbench\nwww.glowbench.example\nsupport@glowbench.example"},
    {"提示：调试窗口不在任何屏幕上，位置已按保存的原样保留。",
     "Note: the test window is on no screen; it keeps its saved place."},
    // The tabs.
    {"箱体模块", "Cabinets"},
    {"灰度测试", "Gray"},
    {"线条测试", "Lines"},
    {"色彩测试", "Colour"},
    {"接线检查", "Wiring"},
    {"接线检查 走位", "Wiring walk"},
    {"更多图案", "More"},
    // The module page.
    {"模块宽度：", "Module W:"},
    {"模块高度：", "Module H:"},
    {"箱体宽度：", "Cabinet W:"},
    {"箱体高度：", "Cabinet H:"},
    {"背景颜色：", "Background:"},
    {"线条颜色：", "Line colour:"},
    {"提示：左键可拖动调试窗口，右键单击模块变色。",
     "Left: drag the window. Right: light a module."},
    // The position tip: the template that sizes it, and its lines.
    {"箱体：333行333列\n模块：222行2222列", "Cabinet: row 333, col 333\nModule: row 222, col 2222"},
    {"箱体：%.2d行%.2d列\n模块：%.2d行%.2d列\n绝对：%.2d行%.2d列",
     "Cabinet: row %.2d, col %.2d\nModule: row %.2d, col %.2d\nAbsolute: row %.2d, col %.2d"},
    {"接线：--", "Wiring: --"},
    {"接线：%d口第%.2d个", "Wiring: port %d, #%.2d"},
    // The gray-scale page.
    {"色彩范围：", "Channels:"},
    {"红", "R"},
    {"绿", "G"},
    {"蓝", "B"},
    {"灰度级别：", "Level:"},
    {"自动变化", "Auto step"},
    {"变化间隔：", "Interval:"},
    // The lines page.
    {"网格类型：", "Lines:"},
    {"左斜线", "Left"},
    {"右斜线", "Right"},
    {"竖线", "Vert."},
    {"横线", "Horiz."},
    {"走动间隔：", "Interval:"},
    {"线条间距：", "Spacing:"},
    // The colour page.
    {"色条宽度：", "Bar width:"},
    {"色条方向：", "Direction:"},
    {"水平", "Horiz."},
    {"垂直", "Vert."},
    // The wiring page.
    {"走线顺序：", "Order:"},
    {"每口箱数", "Cab./port"},
    {"每口像素", "Px/port"},
    {"帧率：", "Hz:"},
    {"位深：", "Bits:"},
    {"按帧率算带载", "Load from Hz"},
    {"开始走位", "Walk"},
    {"暂停", "Pause"},
    {"继续", "Resume"},
    {"停止", "Stop"},
    {"上一个", "Previous"},
    {"下一个", "Next"},
    {"箱体", "Cab."},
    {"模块", "Mod."},
    {"当前：", "Lit: "},
    {"按行 蛇形 左上起", "Rows, snake, top left"},
    {"按行 蛇形 右上起", "Rows, snake, top right"},
    {"按行 蛇形 左下起", "Rows, snake, bottom left"},
    {"按行 蛇形 右下起", "Rows, snake, bottom right"},
    {"按行 同向 左上起", "Rows, same way, top left"},
    {"按行 同向 右上起", "Rows, same way, top right"},
    {"按行 同向 左下起", "Rows, same way, bottom left"},
    {"按行 同向 右下起", "Rows, same way, bottom right"},
    {"按列 蛇形 左上起", "Columns, snake, top left"},
    {"按列 蛇形 右上起", "Columns, snake, top right"},
    {"按列 蛇形 左下起", "Columns, snake, bottom left"},
    {"按列 蛇形 右下起", "Columns, snake, bottom right"},
    {"按列 同向 左上起", "Columns, same way, top left"},
    {"按列 同向 右上起", "Columns, same way, top right"},
    {"按列 同向 左下起", "Columns, same way, bottom left"},
    {"按列 同向 右下起", "Columns, same way, bottom right"},
    {"错误：第%d行第%d列箱体 %lld 像素，超过每口带载 %lld 像素",
     "Error: cabinet at row %d, col %d has %lld px, over the %lld px a port carries"},
    {"网口：%d个  每口箱体：%d个  最满：%d.%d%%",
     "Ports: %d  Cabinets per port: %d  Fullest: %d.%d%%"},
    {" 模块%d/%d", " module %d/%d"},
    // The more-patterns page and the aging run.
    {"青", "C"},
    {"品红", "M"},
    {"黄", "Y"},
    {"白", "W"},
    {"黑", "K"},
    {"自定", "Own"},
    {"图案：", "Show:"},
    {"亮度：", "Level:"},
    {"点检：", "Dots:"},
    {"格子：", "Cell:"},
    {"线距：", "Gap:"},
    {"级数：", "Steps:"},
    {"间隔：", "Every:"},
    {"条宽：", "Bar:"},
    {"彩条75%", "Bars 75%"},
    {"纯色", "Solid"},
    {"棋盘格", "Checker"},
    {"彩条", "Bars"},
    {"十字格", "Crosshatch"},
    {"灰阶", "Wedges"},
    {"点检", "Dots"},
    {"移动条", "Moving bar"},
    {"点阵", "Grid"},
    {"走点", "Walk px"},
    {"走模块", "Walk mod."},
    {"像素", "Pixel"},
    {"全部", "All"},
    {"开始老化", "Start aging"},
    {"停止老化", "Stop aging"},
    {"老化设置...", "Aging..."},
    {"老化设置", "Aging run"},
    {"第%d步：", "Step %d:"},
    {"第1步：", "Step 1:"},
    {"第2步：", "Step 2:"},
    {"第3步：", "Step 3:"},
    {"第4步：", "Step 4:"},
    {"第5步：", "Step 5:"},
    {"第6步：", "Step 6:"},
    {"第7步：", "Step 7:"},
    {"第8步：", "Step 8:"},
    {"（不用）", "(none)"},
    {"秒", "s"},
    {"总时长：", "Total:"},
    {"分钟（0：一直运行）", "min (0: until stopped)"},
    {"第%d步的时间须为 %d 到 %d 秒。", "Step %d: the time must be %d to %d s."},
    {"总时长须为 %d 到 %d 分钟。", "Total: must be %d to %d min."},
    {"老化：未运行", "Aging: not running"},
    {"老化：%s 剩余 %s\n已运行 %s 第%d轮", "%s: %s left\nAging %s, round %d"},
    {"线条 左斜", "Lines left"},
    {"线条 右斜", "Lines right"},
    {"线条 水平", "Lines horizontal"},
    {"线条 垂直", "Lines vertical"},
    {"纯色 红", "Solid red"},
    {"纯色 绿", "Solid green"},
    {"纯色 蓝", "Solid blue"},
    {"纯色 青", "Solid cyan"},
    {"纯色 品红", "Solid magenta"},
    {"纯色 黄", "Solid yellow"},
    {"纯色 白", "Solid white"},
    {"纯色 黑", "Solid black"},
    {"纯色 自定义", "Solid custom"},
    // The keyboard help.
    {"下一个标签页", "Next tab"},
    {"上一个标签页", "Previous tab"},
    {"显示本键盘说明", "Show this list of keys"},
    {"灰度测试：灰度级别加一", "Gray scale: level up one"},
    {"灰度测试：灰度级别减一", "Gray scale: level down one"},
    {"空格", "Space"},
    {"线条测试：暂停/继续走动", "Lines: pause/resume"},
    {"接线检查：开始/暂停/继续走位", "Wiring: start/pause/resume the walk"},
    {"接线检查：走位上一个", "Wiring: walk back one"},
    {"接线检查：走位下一个", "Wiring: walk on one"},
    {"关闭面板并保存设置", "Close the panel and save the settings"},
    {"（页面上的按键只在没有编辑框取得焦点时有效；标签页、单选按钮或列表取得焦点时，←→仍归它们）",
     "(A page's keys work only while no edit box has the focus; the tabs, option buttons "
     "and lists keep ← and → for themselves.)"},
    // The remote control's phone page.
    {"ZarvexLED调试器 远程控制", "ZarvexLED Tester remote control"},
    {"回到箱体模块", "Back to Cabinets"},
    {"测试图案", "Test patterns"},
    {"错误", "Error"},
    {"已连接", "Connected"},
    {"连接中断，正在重试…", "Connection lost, trying again…"},
    {"继续走动", "Resume lines"},
    {"暂停走动", "Pause lines"},
    // The remote control.
    {"启用远程控制", "Enable remote control"},
    {"只在本机回环地址上监听（127.0.0.1）", "Listen on this machine only (127.0.0.1)"},
    {"端口：", "Port:"},
    {"地址：", "Address:"},
    {"令牌：", "Token:"},
    {"新令牌", "New token"},
    {"（未启用）", "(off)"},
    {"请重新扫描二维码。", "Please scan the QR code again."},
    {"请重新输入地址。", "Please enter the address again."},
    {"令牌文件内容不对，已换成新令牌，",
     "The token file was not valid and holds a new token now. "},
    {"令牌文件可被其他用户读取，已换成新令牌，",
     "Other users could read the token file; it holds a new token now. "},
    {"无法读写令牌文件 %s，远程控制未能启动。",
     "Cannot read or write the token file %s; the remote control did not start."},
    {"端口 %d 无法使用（%s），远程控制未能启动。",
     "Port %d cannot be used (%s); the remote control did not start."},
    // Wall profiles: the 配置方案 submenu, the 管理方案 box and their messages.
    {"配置方案", "Profiles"},
    {"保存为方案...", "Save as profile..."},
    {"管理方案...", "Manage profiles..."},
    {"（没有方案）", "(no profiles)"},
    {"保存为方案", "Save as profile"},
    {"管理方案", "Manage profiles"},
    {"方案名称：", "Profile name:"},
    {"加载", "Load"},
    {"加载方案", "Load profile"},
    {"重命名...", "Rename..."},
    {"删除", "Delete"},
    {"导入...", "Import..."},
    {"导出...", "Export..."},
    {"重命名方案", "Rename profile"},
    {"导入方案", "Import profile"},
    {"导出方案", "Export profile"},
    {"方案文件 (*.ini)", "Profile files (*.ini)"},
    {"确定删除方案“%s”吗？", "Delete the profile \"%s\"?"},
    {"已有名为“%s”的方案，要替换它吗？", "A profile named \"%s\" exists. Replace it?"},
    {"方案名称不能为空，不能含控制字符，最长 80 字节。",
     "A profile name must not be empty, holds no control characters and has at most 80 bytes."},
    {"找不到方案“%s”。", "There is no profile \"%s\"."},
    {"无法读取方案“%s”：不是普通文件、文件过大或不是文本。设置未改变。",
     "Cannot read the profile \"%s\": not a plain file, too large or not text. Nothing was "
     "changed."},
    {"“%s”不是配置方案文件。设置未改变。", "\"%s\" is not a profile file. Nothing was changed."},
    {"已有名为“%s”的方案。", "A profile named \"%s\" exists already."},
    {"无法写入方案“%s”。", "Cannot write the profile \"%s\"."},
};

} // namespace

std::span<const CUiTextEntry> UiTextTable() noexcept {
  return kTexts;
}

const char* UiTextKey(std::string_view chinese) noexcept {
  for (const CUiTextEntry& entry : kTexts) {
    if (chinese == entry.szChinese) {
      return entry.szChinese;
    }
  }
  return nullptr;
}

const char* UiText(std::string_view chinese, ELanguage language) noexcept {
  for (const CUiTextEntry& entry : kTexts) {
    if (chinese == entry.szChinese) {
      return language == ELanguage::kEnglish ? entry.szEnglish : entry.szChinese;
    }
  }
  // Not a text of the table: the caller's own storage stays valid.
  return chinese.data();
}

ELanguage LanguageOfLocale(std::string_view locale) noexcept {
  // "zh", "zh_CN.UTF-8", "zh-Hant", "zh_TW@variant": the language is the
  // part before the first '_', '-', '.' or '@'.
  const std::size_t nEnd = locale.find_first_of("_-.@");
  const std::string_view language = locale.substr(0, nEnd);
  const bool bChinese = language.size() == 2 && (language[0] == 'z' || language[0] == 'Z') &&
                        (language[1] == 'h' || language[1] == 'H');
  return bChinese ? ELanguage::kChinese : ELanguage::kEnglish;
}

ELanguage SystemLanguageFromEnvironment(const char* szLanguage, const char* szLcAll,
                                        const char* szLcMessages, const char* szLang) noexcept {
  const char* szLocale = "";
  for (const char* sz : {szLcAll, szLcMessages, szLang}) {
    if (sz != nullptr && *sz != '\0') {
      szLocale = sz;
      break;
    }
  }
  const std::string_view locale = szLocale;
  const bool bPlain = locale.empty() || locale == "C" || locale == "POSIX" ||
                      locale.starts_with("C.") || locale.starts_with("POSIX.");
  if (!bPlain && szLanguage != nullptr && *szLanguage != '\0') {
    const std::string_view list = szLanguage;
    return LanguageOfLocale(list.substr(0, list.find(':')));
  }
  return LanguageOfLocale(locale);
}

ELanguage EffectiveLanguage(int nChoice, ELanguage system) noexcept {
  switch (nChoice) {
  case kLanguageChinese:
    return ELanguage::kChinese;
  case kLanguageEnglish:
    return ELanguage::kEnglish;
  default:
    return system;
  }
}

} // namespace gb
