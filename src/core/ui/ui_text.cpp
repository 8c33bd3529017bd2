#include "core/ui/ui_text.h"

#include "core/app/version.h"

namespace gb {

namespace {

// The English of every Chinese text, grouped by where it shows. English
// labels are kept short: the dialog templates were drawn for two to five
// Chinese characters, and the panel widens a label only as far as its row
// has room.
constexpr CUiTextEntry kTexts[] = {
    // The control panel, its menu and its boxes.
    {"ZarvexLED调试器", "ZarvexLED Tester"},
    // The Start menu entry's tip (the Windows installer's shortcut).
    {"LED 显示屏测试图案", "Test patterns for LED walls"},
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
    {GLOWBENCH_ABOUT_TEXT_QT, GLOWBENCH_ABOUT_TEXT_QT_EN},
    {GLOWBENCH_ABOUT_TEXT_WIN32, GLOWBENCH_ABOUT_TEXT_WIN32_EN},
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
    {"OSC：未启用（INI 文件 [Osc] 段 Enabled=1 启用）",
     "OSC: off (Enabled=1 in the INI file's [Osc] section turns it on)"},
    {"OSC：UDP 端口 %d 无法使用（%s）", "OSC: UDP port %d cannot be used (%s)"},
    {"OSC：UDP 端口 %d，已执行 %lu 条，已丢弃 %lu 条", "OSC: UDP port %d, %lu taken, %lu dropped"},
    {"OSC 示例：/glowbench/gray/level，参数 s 令牌、i 128",
     "OSC example: /glowbench/gray/level with s token, i 128"},
    {"OSC 示例：/glowbench/gray/level，参数 s %s、i 128",
     "OSC example: /glowbench/gray/level with s %s, i 128"},
    // The remote control's error messages (the code beside each stays English).
    {"不接受折行的头部字段", "folded header lines are not read"},
    {"头部字段格式不对", "a header line does not read"},
    {"只能出现一次的头部字段出现了两次", "a header that is given once came twice"},
    {"Content-Length 不是数字", "Content-Length is not a number"},
    {"Content-Length 有两个不同的值", "two different Content-Length values"},
    {"传输编码只接受 chunked", "the only transfer coding taken is chunked"},
    {"chunked 出现了两次", "chunked is given twice"},
    {"Transfer-Encoding 没有写编码", "Transfer-Encoding names no coding"},
    {"请求中有单独的 CR", "a bare CR in the request"},
    {"请求行中有单独的 CR", "a bare CR in the request line"},
    {"请求行没有写 HTTP 版本", "the request line names no HTTP version"},
    {"请求行格式不对", "the request line does not read"},
    {"只支持 HTTP/1.0 和 HTTP/1.1", "only HTTP/1.0 and HTTP/1.1 are served"},
    {"头部字段中有单独的 CR", "a bare CR in a header line"},
    {"Host 头部为空", "the Host header is empty"},
    {"HTTP/1.1 请求必须带 Host 头部", "an HTTP/1.1 request names its Host"},
    {"Content-Length 与 Transfer-Encoding 不能同时出现", "Content-Length beside Transfer-Encoding"},
    {"HTTP/1.0 没有 chunked 传输编码", "HTTP/1.0 has no chunked transfer coding"},
    {"分块大小行中有单独的 CR", "a bare CR in a chunk size line"},
    {"分块大小格式不对", "a chunk size does not read"},
    {"请求行和头部最多 8 KiB", "the request line and headers are limited to 8 KiB"},
    {"分块的结尾与其大小不符", "a chunk does not end where its size says"},
    {"分块大小行格式不对", "a chunk size line does not read"},
    {"分块扩展格式不对", "a chunk extension does not read"},
    {"尾部字段中有单独的 CR", "a bare CR in a trailer line"},
    {"尾部字段格式不对", "a trailer line does not read"},
    {"请求未按时到达，连接已关闭", "the request did not arrive in time: the connection is closed"},
    {"服务器的连接已全部占用，请稍后重试",
     "every connection of the server is taken: try again shortly"},
    {"Host 头部不是本机", "the Host header does not name this machine"},
    {"拒绝来自其他网站的请求", "requests from other sites are refused"},
    {"需要有效的访问令牌", "a valid access token is required"},
    {"没有这个页面", "no such page"},
    {"没有这个命令", "no such command"},
    {"页面请用 GET 读取", "the page is read with GET"},
    {"状态请用 GET 读取", "the state is read with GET"},
    {"命令请用 POST 发送", "commands are sent with POST"},
    {"请求正文最多 16 KiB", "bodies are limited to 16 KiB"},
    {"参数放在正文或查询串中，不能两处都有",
     "members come in the body or in the query, not in both"},
    {"程序正忙于处理之前的请求，请重新发送",
     "the program is busy with earlier requests: send this one again"},
    {"正文不是有效的 JSON", "the body is not valid JSON"},
    {"正文不是一个 JSON 对象", "the body is not one JSON object"},
    {"数组和对象嵌套太深", "arrays and objects are nested too deep"},
    {"有参数出现了两次", "a member is named twice"},
    {"参数太多", "too many members"},
    {"正文有误", "bad body"},
    {"数字", "a number"},
    {"true 或 false", "true or false"},
    {"字符串", "a string"},
    {"数组", "an array"},
    {"对象", "an object"},
    {"查询参数", "a query value"},
    {"值", "a value"},
    {"没有命令 %s", "no command %s"},
    {"命令 %s 没有参数 %s", "command %s takes no member %s"},
    {"整数", "an integer"},
    {"%s 应为%s，而不是 %s", "%s takes %s, not %s"},
    {"%s 应在 %d..%d 之间，而不是 %s", "%s must lie in %d..%d, not %s"},
    {"%s 应为 %s 之一，而不是 %s", "%s must be one of %s, not %s"},
    {"%s 应为“更多图案”页的图案名（见状态的 more.choices），而不是 %s",
     "%s must name a pattern of the more-patterns tab (state: more.choices), not %s"},
    {"缺少参数 %s", "%s is missing"},
    {"至少要给出一个参数", "give at least one member"},
    {"查询串中的百分号后面不是两位十六进制数字",
     "a percent sign in the query is not followed by two hex digits"},
    {"参数 %s 出现了两次", "%s is named twice"},
    {"%s（正文为空）", "%s (the body is empty)"},
    {"%s（第 %s 字节处）", "%s (at byte %s)"},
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
    {"配置方案请用 GET 读取", "the profiles are listed with GET"},
    {"%s 的长度应为 %d..%d 字节", "%s must hold %d..%d bytes"},
    {"没有名为“%s”的可读方案（GET /api/v1/profiles 列出全部方案）",
     "no readable profile named \"%s\" (GET /api/v1/profiles lists them)"},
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
