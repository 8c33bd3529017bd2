#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gb {

// The members of a remote command as they came, before the command's table
// says what each must be: from a JSON body (any JSON value; a nested array
// or object is only noted as such) or from the query string (kText: a value
// not yet typed, read as the argument's type).
struct CJsonMember {
  enum class EKind { kNumber, kBool, kString, kNull, kArray, kObject, kText };
  std::string strName;
  EKind kind = EKind::kNumber;
  // kNumber: whether its value is a whole number, and that number (held
  // within +-2^40, beyond which every range here has ended already).
  bool bWhole = false;
  std::int64_t nInteger = 0; // kNumber when whole, kBool (0 or 1)
  std::string strText;       // kString (escapes decoded, UTF-8), kText; kNumber its text
};

enum class EJsonError {
  kNone,
  kSyntax,    // not RFC 8259 JSON
  kNotObject, // JSON, but not one object
  kTooDeep,   // arrays and objects nested beyond kMaxJsonDepth
  kDuplicate, // a member named twice
  kTooMany    // more members than any command takes
};

// Most members a body may hold, and how deep a member's value may nest.
inline constexpr std::size_t kMaxJsonMembers = 8;
inline constexpr std::size_t kMaxJsonDepth = 16;

// Reads text, one JSON object (a leading UTF-8 byte-order mark and white
// space around it allowed), into its members in their order; kNone on
// success. With an error, nPosition (when given) is the byte at which the
// reading stopped.
[[nodiscard]] EJsonError ReadFlatJsonObject(std::string_view text,
                                            std::vector<CJsonMember>& members,
                                            std::size_t* pPosition = nullptr);

// A short reason for an error, for the error document: a Chinese text of
// the UI text table (UiText gives its English).
[[nodiscard]] const char* JsonErrorText(EJsonError error) noexcept;

// The name of a member's JSON type ("数字", "字符串", ...), a text of the
// table as well.
[[nodiscard]] const char* JsonKindName(CJsonMember::EKind kind) noexcept;

// text as a JSON string literal, quotes included.
[[nodiscard]] std::string JsonQuote(std::string_view text);

} // namespace gb
