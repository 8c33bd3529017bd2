#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace gb {

// The access token: 128 random bits written as 32 lowercase hex digits.
inline constexpr std::size_t kTokenBytes = 16;
inline constexpr std::size_t kTokenChars = 2 * kTokenBytes;

[[nodiscard]] std::string FormatToken(const std::array<std::uint8_t, kTokenBytes>& bytes);
// Exactly 32 characters 0-9, a-f.
[[nodiscard]] bool IsWellFormedToken(std::string_view token) noexcept;
// Whether given equals expected, in a time that depends on neither's
// content (only on expected's length, which is fixed). An empty expected
// token matches nothing.
[[nodiscard]] bool TokensEqual(std::string_view given, std::string_view expected) noexcept;

// The token file's content read: the token when the text is one well-formed
// token, optionally followed by one line end; empty otherwise.
[[nodiscard]] std::string TokenFromFileText(std::string_view text);

// What became of the token file when the token was fetched.
enum class ETokenFile {
  kLoaded,            // a good file was read
  kCreated,           // there was none: a new token was made
  kReplacedMalformed, // the file did not hold a token: replaced by a new one
  kReplacedExposed,   // the file was open to other users: replaced by a new one
  kFailed,            // no token could be read or written
};

struct CTokenResult {
  ETokenFile status = ETokenFile::kFailed;
  std::string strToken; // empty when status is kFailed
};

// The token file's place: $XDG_CONFIG_HOME/glowbench/remote-token, or
// ~/.config/glowbench/remote-token ("" when neither variable is usable).
[[nodiscard]] std::string TokenFilePath();
// Reads the token file, replacing it (mode 0600, its folder made 0700 when
// new) when it is missing, malformed or readable by others.
[[nodiscard]] CTokenResult LoadOrCreateToken(const std::string& strPath);
// Writes a new token into the file, whatever it held.
[[nodiscard]] CTokenResult ReplaceToken(const std::string& strPath);

} // namespace gb
