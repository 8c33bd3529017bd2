#include "core/remote/remote_notice.h"

namespace gb {

std::string TokenNotice(ETokenFile status, std::string_view path, bool bQrCode,
                        ELanguage language) {
  const std::string strAgain =
      UiText(bQrCode ? "请重新扫描二维码。" : "请重新输入地址。", language);
  switch (status) {
  case ETokenFile::kLoaded:
  case ETokenFile::kCreated:
    return {};
  case ETokenFile::kReplacedMalformed:
    return UiText("令牌文件内容不对，已换成新令牌，", language) + strAgain;
  case ETokenFile::kReplacedExposed:
    return UiText("令牌文件可被其他用户读取，已换成新令牌，", language) + strAgain;
  case ETokenFile::kFailed:
    break;
  }
  return UiFormat(language, "无法读写令牌文件 %s，远程控制未能启动。", std::string(path).c_str());
}

std::string PortNotice(int nPort, std::string_view why, ELanguage language) {
  return UiFormat(language, "端口 %d 无法使用（%s），远程控制未能启动。", nPort,
                  std::string(why).c_str());
}

} // namespace gb
