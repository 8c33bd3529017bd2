#include "core/remote/remote_notice.h"

namespace gb {

std::string TokenNotice(ETokenFile status, std::string_view path, bool bQrCode) {
  const std::string strAgain = bQrCode ? "请重新扫描二维码。" : "请重新输入地址。";
  switch (status) {
  case ETokenFile::kLoaded:
  case ETokenFile::kCreated:
    return {};
  case ETokenFile::kReplacedMalformed:
    return "令牌文件内容不对，已换成新令牌，" + strAgain;
  case ETokenFile::kReplacedExposed:
    return "令牌文件可被其他用户读取，已换成新令牌，" + strAgain;
  case ETokenFile::kFailed:
    break;
  }
  return "无法读写令牌文件 " + std::string(path) + "，远程控制未能启动。";
}

std::string PortNotice(int nPort, std::string_view why) {
  return "端口 " + std::to_string(nPort) + " 无法使用（" + std::string(why) +
         "），远程控制未能启动。";
}

} // namespace gb
