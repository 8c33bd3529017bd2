#include "core/remote/flat_json.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace gb {

namespace {

// Whole numbers beyond this are held as this (with their sign): every
// range a command takes ended long before.
constexpr std::int64_t kHeldWhole = std::int64_t{1} << 40;

// nlohmann's event reader: it keeps the top object's members, each nested
// value only as its kind, counts the depth and stops at the first fault.
class CMemberReader {
public:
  using json = nlohmann::json;
  explicit CMemberReader(std::vector<CJsonMember>& members) : m_members(members) {}

  bool null() { return Scalar(CJsonMember::EKind::kNull); }
  bool boolean(bool b) {
    if (!Scalar(CJsonMember::EKind::kBool))
      return false;
    if (m_nDepth == 1)
      m_members.back().nInteger = b ? 1 : 0;
    return true;
  }
  bool number_integer(json::number_integer_t n) { return Whole(n, std::to_string(n)); }
  bool number_unsigned(json::number_unsigned_t n) {
    return Whole(n > static_cast<json::number_unsigned_t>(kHeldWhole)
                     ? kHeldWhole
                     : static_cast<std::int64_t>(n),
                 std::to_string(n));
  }
  bool number_float(json::number_float_t d, const json::string_t& text) {
    if (!Scalar(CJsonMember::EKind::kNumber))
      return false;
    if (m_nDepth == 1) {
      CJsonMember& member = m_members.back();
      member.strText = text;
      member.bWhole = std::isfinite(d) && std::trunc(d) == d;
      if (member.bWhole)
        member.nInteger = std::fabs(d) > static_cast<double>(kHeldWhole)
                              ? (d < 0 ? -kHeldWhole : kHeldWhole)
                              : static_cast<std::int64_t>(d);
    }
    return true;
  }
  bool string(json::string_t& text) {
    if (!Scalar(CJsonMember::EKind::kString))
      return false;
    if (m_nDepth == 1)
      m_members.back().strText = std::move(text);
    return true;
  }
  bool binary(json::binary_t&) { return false; } // JSON text has none
  bool start_object(std::size_t) { return Open(CJsonMember::EKind::kObject); }
  bool start_array(std::size_t) { return Open(CJsonMember::EKind::kArray); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(json::string_t& name) {
    if (m_nDepth != 1)
      return true; // a nested object's members: its kind is all that counts
    for (const CJsonMember& other : m_members)
      if (other.strName == name)
        return Fail(EJsonError::kDuplicate);
    if (m_members.size() == kMaxJsonMembers)
      return Fail(EJsonError::kTooMany);
    CJsonMember member;
    member.strName = std::move(name);
    m_members.push_back(std::move(member));
    return true;
  }
  bool parse_error(std::size_t nPosition, const std::string&, const nlohmann::detail::exception&) {
    m_nPosition = nPosition;
    return Fail(EJsonError::kSyntax);
  }

  [[nodiscard]] EJsonError Error() const noexcept { return m_error; }
  [[nodiscard]] std::size_t Position() const noexcept { return m_nPosition; }

private:
  bool Fail(EJsonError error) {
    if (m_error == EJsonError::kNone)
      m_error = error;
    return false;
  }
  // A value at the top is no object; one at depth 1 is a member's value.
  bool Scalar(CJsonMember::EKind kind) {
    if (m_nDepth == 0)
      return Fail(EJsonError::kNotObject);
    if (m_nDepth == 1)
      m_members.back().kind = kind;
    return true;
  }
  bool Whole(std::int64_t n, std::string text) {
    if (!Scalar(CJsonMember::EKind::kNumber))
      return false;
    if (m_nDepth == 1) {
      CJsonMember& member = m_members.back();
      member.bWhole = true;
      member.nInteger = n > kHeldWhole ? kHeldWhole : (n < -kHeldWhole ? -kHeldWhole : n);
      member.strText = std::move(text);
    }
    return true;
  }
  bool Open(CJsonMember::EKind kind) {
    if (m_nDepth == 0 && kind != CJsonMember::EKind::kObject)
      return Fail(EJsonError::kNotObject);
    if (m_nDepth == 1)
      m_members.back().kind = kind;
    if (++m_nDepth > kMaxJsonDepth)
      return Fail(EJsonError::kTooDeep);
    return true;
  }
  bool Close() {
    --m_nDepth;
    return true;
  }

  std::vector<CJsonMember>& m_members;
  std::size_t m_nDepth = 0;
  std::size_t m_nPosition = 0;
  EJsonError m_error = EJsonError::kNone;
};

} // namespace

EJsonError ReadFlatJsonObject(std::string_view text, std::vector<CJsonMember>& members,
                              std::size_t* pPosition) {
  members.clear();
  CMemberReader reader(members);
  // nlohmann's reader passes over a leading byte-order mark itself; strict:
  // the whole text is one value.
  const bool bRead = nlohmann::json::sax_parse(text.begin(), text.end(), &reader,
                                               nlohmann::json::input_format_t::json, true);
  if (bRead && reader.Error() == EJsonError::kNone)
    return EJsonError::kNone;
  members.clear();
  if (pPosition != nullptr)
    *pPosition = reader.Position();
  return reader.Error() == EJsonError::kNone ? EJsonError::kSyntax : reader.Error();
}

const char* JsonErrorText(EJsonError error) noexcept {
  switch (error) {
  case EJsonError::kNone:
    return "ok";
  case EJsonError::kSyntax:
    return "正文不是有效的 JSON";
  case EJsonError::kNotObject:
    return "正文不是一个 JSON 对象";
  case EJsonError::kTooDeep:
    return "数组和对象嵌套太深";
  case EJsonError::kDuplicate:
    return "有参数出现了两次";
  case EJsonError::kTooMany:
    return "参数太多";
  }
  return "正文有误";
}

const char* JsonKindName(CJsonMember::EKind kind) noexcept {
  switch (kind) {
  case CJsonMember::EKind::kNumber:
    return "数字";
  case CJsonMember::EKind::kBool:
    return "true 或 false";
  case CJsonMember::EKind::kString:
    return "字符串";
  case CJsonMember::EKind::kNull:
    return "null";
  case CJsonMember::EKind::kArray:
    return "数组";
  case CJsonMember::EKind::kObject:
    return "对象";
  case CJsonMember::EKind::kText:
    return "查询参数";
  }
  return "值";
}

std::string JsonQuote(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

} // namespace gb
