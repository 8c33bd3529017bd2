#pragma once

#include <string>
#include <string_view>

#include "core/remote/remote_token.h"
#include "core/ui/ui_text.h"

namespace gb {

// What the user is told when the remote control starts or takes a new
// token (UTF-8), the same in both shells. Empty when there is nothing to
// tell (a token file read, or made for the first time). bQrCode: the shell
// shows a QR code, which a phone scans again; else the address is typed.
[[nodiscard]] std::string TokenNotice(ETokenFile status, std::string_view path, bool bQrCode,
                                      ELanguage language = ELanguage::kChinese);

// The server could not listen on nPort; why is the system's reason.
[[nodiscard]] std::string PortNotice(int nPort, std::string_view why,
                                     ELanguage language = ELanguage::kChinese);

} // namespace gb
