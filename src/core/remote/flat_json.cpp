#include "core/remote/flat_json.h"

#include <limits>

namespace gb {

namespace {

class CReader {
public:
  explicit CReader(std::string_view text) : m_text(text) {}

  void SkipSpace() {
    while (m_nPos < m_text.size() && (m_text[m_nPos] == ' ' || m_text[m_nPos] == '\t' ||
                                      m_text[m_nPos] == '\n' || m_text[m_nPos] == '\r'))
      ++m_nPos;
  }
  [[nodiscard]] bool AtEnd() const { return m_nPos >= m_text.size(); }
  [[nodiscard]] char Peek() const { return AtEnd() ? '\0' : m_text[m_nPos]; }
  bool Take(char c) {
    if (Peek() != c || AtEnd())
      return false;
    ++m_nPos;
    return true;
  }
  bool TakeWord(std::string_view word) {
    if (m_text.substr(m_nPos, word.size()) != word)
      return false;
    m_nPos += word.size();
    return true;
  }

  EJsonError String(std::string& out) {
    if (!Take('"'))
      return EJsonError::kSyntax;
    while (!AtEnd()) {
      const auto c = static_cast<unsigned char>(m_text[m_nPos++]);
      if (c == '"')
        return EJsonError::kNone;
      if (c < 0x20)
        return EJsonError::kSyntax;
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (AtEnd())
        return EJsonError::kSyntax;
      const char e = m_text[m_nPos++];
      switch (e) {
      case '"':
      case '\\':
      case '/':
        out += e;
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'u':
        return EJsonError::kUnsupported;
      default:
        return EJsonError::kSyntax;
      }
    }
    return EJsonError::kSyntax;
  }

  // -?(0|[1-9][0-9]*), refusing fractions and exponents, held in 32 bits.
  EJsonError Integer(std::int64_t& nOut) {
    const bool bNegative = Take('-');
    if (!(Peek() >= '0' && Peek() <= '9'))
      return EJsonError::kSyntax;
    const bool bLeadingZero = Peek() == '0';
    std::int64_t n = 0;
    bool bOverflow = false;
    std::size_t nDigits = 0;
    while (Peek() >= '0' && Peek() <= '9') {
      if (n <= (std::int64_t{1} << 40))
        n = n * 10 + (m_text[m_nPos] - '0');
      else
        bOverflow = true;
      ++m_nPos;
      ++nDigits;
    }
    if (bLeadingZero && nDigits > 1)
      return EJsonError::kSyntax;
    if (Peek() == '.' || Peek() == 'e' || Peek() == 'E') {
      // Still a number by the syntax: read it through, then refuse it.
      Take('.');
      while (Peek() >= '0' && Peek() <= '9')
        ++m_nPos;
      if (Take('e') || Take('E')) {
        if (!Take('+'))
          Take('-');
        if (!(Peek() >= '0' && Peek() <= '9'))
          return EJsonError::kSyntax;
        while (Peek() >= '0' && Peek() <= '9')
          ++m_nPos;
      }
      return EJsonError::kNotInteger;
    }
    if (bNegative)
      n = -n;
    if (bOverflow || n > std::numeric_limits<std::int32_t>::max() ||
        n < std::numeric_limits<std::int32_t>::min())
      return EJsonError::kOverflow;
    nOut = n;
    return EJsonError::kNone;
  }

private:
  std::string_view m_text;
  std::size_t m_nPos = 0;
};

} // namespace

EJsonError ReadFlatJsonObject(std::string_view text, std::vector<CJsonMember>& members) {
  members.clear();
  CReader r(text);
  r.SkipSpace();
  if (!r.Take('{'))
    return EJsonError::kSyntax;
  r.SkipSpace();
  if (!r.Take('}')) {
    for (;;) {
      r.SkipSpace();
      CJsonMember member;
      if (EJsonError e = r.String(member.strName); e != EJsonError::kNone)
        return e;
      r.SkipSpace();
      if (!r.Take(':'))
        return EJsonError::kSyntax;
      r.SkipSpace();
      const char c = r.Peek();
      if (c == '"') {
        member.kind = CJsonMember::EKind::kString;
        if (EJsonError e = r.String(member.strText); e != EJsonError::kNone)
          return e;
      } else if (c == '{' || c == '[') {
        return EJsonError::kNested;
      } else if (r.TakeWord("true") || r.TakeWord("false")) {
        member.kind = CJsonMember::EKind::kBool;
        member.nInteger = c == 't' ? 1 : 0;
      } else if (r.TakeWord("null")) {
        return EJsonError::kUnsupported;
      } else if (EJsonError e = r.Integer(member.nInteger); e != EJsonError::kNone) {
        return e;
      }
      for (const CJsonMember& other : members)
        if (other.strName == member.strName)
          return EJsonError::kDuplicate;
      if (members.size() == kMaxJsonMembers)
        return EJsonError::kTooMany;
      members.push_back(std::move(member));
      r.SkipSpace();
      if (r.Take('}'))
        break;
      if (!r.Take(','))
        return EJsonError::kSyntax;
    }
  }
  r.SkipSpace();
  if (!r.AtEnd()) {
    members.clear();
    return EJsonError::kSyntax;
  }
  return EJsonError::kNone;
}

const char* JsonErrorText(EJsonError error) noexcept {
  switch (error) {
  case EJsonError::kNone:
    return "ok";
  case EJsonError::kSyntax:
    return "the body is not one JSON object";
  case EJsonError::kNested:
    return "nested arrays and objects are not taken";
  case EJsonError::kNotInteger:
    return "numbers must be integers";
  case EJsonError::kOverflow:
    return "a number does not fit 32 bits";
  case EJsonError::kDuplicate:
    return "a member is named twice";
  case EJsonError::kUnsupported:
    return "null and \\u escapes are not taken";
  case EJsonError::kTooMany:
    return "too many members";
  }
  return "bad body";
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
