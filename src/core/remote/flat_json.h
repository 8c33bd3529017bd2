#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gb {

// The bodies of remote commands: one JSON object whose members are
// integers, true/false or plain strings, nothing nested. The reader is
// strict (RFC 8259 syntax for what it accepts) and refuses everything else
// with a reason, so a controller learns what was wrong.
struct CJsonMember {
  enum class EKind { kInteger, kBool, kString };
  std::string strName;
  EKind kind = EKind::kInteger;
  std::int64_t nInteger = 0; // kInteger and kBool (0 or 1)
  std::string strText;       // kString
};

enum class EJsonError {
  kNone,
  kSyntax,      // not JSON, or not one object
  kNested,      // an array or object as a member's value
  kNotInteger,  // a number with a fraction or exponent
  kOverflow,    // an integer beyond 32 bits
  kDuplicate,   // a member named twice
  kUnsupported, // null, or a string escape beyond the simple ones
  kTooMany      // more members than any command takes
};

// Most members a body may hold.
inline constexpr std::size_t kMaxJsonMembers = 8;

// Reads text (whitespace around it allowed) into members; kNone on success.
[[nodiscard]] EJsonError ReadFlatJsonObject(std::string_view text,
                                            std::vector<CJsonMember>& members);

// A short English reason for an error, for the error document.
[[nodiscard]] const char* JsonErrorText(EJsonError error) noexcept;

// text as a JSON string literal, quotes included.
[[nodiscard]] std::string JsonQuote(std::string_view text);

} // namespace gb
