/*
 * Reads one HTTP/1.0 or 1.1 request from bytes that may arrive split at any point. Feed is a state
 * machine: it gathers the head in m_line, has ReadHead parse it and StartBody choose the framing,
 * then takes a body of fixed length or a series of chunks followed by trailer lines. It returns
 * how many bytes it consumed and stops once the request is complete or refused. A refusal carries
 * a status, a code and a text, whereas a body over the limit completes the request with a flag
 * set. m_line is shared by the phases, so each must leave it empty for the next.
 */
#include "core/remote/http_reader.h"

#include <algorithm>

#include "core/remote/remote_access.h"

namespace gb {

namespace {

constexpr std::size_t kNpos = std::string_view::npos;
// A Content-Length longer than this many digits is too long whatever it says.
constexpr std::size_t kMaxLengthDigits = 12;
// Eight hexadecimal digits fill 32 bits, so a chunk size within this limit cannot overflow while
// it is added up.
constexpr std::size_t kMaxChunkSizeDigits = 8;

// Folds ASCII letters without regard to the locale and leaves other bytes as they are.
[[nodiscard]] char Lower(char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

[[nodiscard]] bool EqualNoCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i]))
      return false;
  return true;
}

// A character of a token (a method, a header name, a transfer coding).
[[nodiscard]] bool IsTokenChar(char c) noexcept {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
    return true;
  constexpr std::string_view kMarks = "!#$%&'*+-.^_`|~";
  return kMarks.find(c) != kNpos;
}

[[nodiscard]] bool IsToken(std::string_view text) noexcept {
  if (text.empty())
    return false;
  for (const char c : text)
    if (!IsTokenChar(c))
      return false;
  return true;
}

// A character a header value may hold: a tab, visible ASCII, space, or any
// byte of 0x80 and above.
[[nodiscard]] bool IsValueChar(char c) noexcept {
  const auto u = static_cast<unsigned char>(c);
  return u == '\t' || (u >= 0x20 && u != 0x7F);
}

[[nodiscard]] std::string_view TrimWhite(std::string_view text) noexcept {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

// line without its line end ("\r\n" or "\n"); false when a CR stands
// anywhere else in it.
[[nodiscard]] bool StripLineEnd(std::string_view& line) noexcept {
  // The view is shortened even when the result is false. "a\r\r\n" loses its last two characters
  // and fails on the CR that is left.
  if (!line.empty() && line.back() == '\n')
    line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r')
    line.remove_suffix(1);
  return line.find('\r') == kNpos;
}

// A header field "name: value": false when it does not read as one.
[[nodiscard]] bool SplitField(std::string_view line, std::string_view& name,
                              std::string_view& value) noexcept {
  // The first colon divides the field, so "Host: a:80" keeps "a:80" as its value. Both results are
  // views into line and live no longer than its storage.
  const std::size_t nColon = line.find(':');
  if (nColon == kNpos)
    return false;
  name = line.substr(0, nColon);
  value = TrimWhite(line.substr(nColon + 1));
  if (!IsToken(name))
    return false; // white space before the colon too
  for (const char c : value)
    if (!IsValueChar(c))
      return false;
  return true;
}

// "HTTP/<major>[.<minor>]": its 10 * major + minor, -1 for another form.
[[nodiscard]] int VersionOf(std::string_view text) noexcept {
  constexpr std::string_view kPrefix = "HTTP/";
  if (text.substr(0, kPrefix.size()) != kPrefix)
    return -1;
  text.remove_prefix(kPrefix.size());
  auto digits = [](std::string_view part) {
    // At most three digits a part keeps the arithmetic far from overflow. "HTTP/1.1" gives 11 and
    // "HTTP/2" gives 20, a well-formed version that ReadHead then answers differently from a
    // malformed one.
    if (part.empty() || part.size() > 3)
      return -1;
    int n = 0;
    for (const char c : part) {
      if (c < '0' || c > '9')
        return -1;
      n = n * 10 + (c - '0');
    }
    return n;
  };
  const std::size_t nDot = text.find('.');
  const int nMajor = digits(text.substr(0, nDot));
  const int nMinor = nDot == kNpos ? 0 : digits(text.substr(nDot + 1));
  return nMajor < 0 || nMinor < 0 ? -1 : nMajor * 10 + nMinor;
}

} // namespace

// Ends the reading for good, as Feed does nothing unless the state is kReading. It also empties
// m_line, so a caller holding a view into that string must return without touching the view.
void CHttpRequestReader::Refuse(int nStatus, const char* szCode, const char* szText) {
  m_state = EHttpRead::kRefused;
  m_phase = EPhase::kDone;
  m_nRefusal = nStatus;
  m_szRefusalCode = szCode;
  m_szRefusalText = szText;
  m_line = std::string();
  m_request.strBody = std::string();
}

void CHttpRequestReader::Complete() {
  m_state = EHttpRead::kComplete;
  m_phase = EPhase::kDone;
  m_line = std::string();
}

// Counts as completion, so the parsed method, target and headers remain available for the answer.
// The partial body is dropped and the rest of it is not consumed.
void CHttpRequestReader::BodyTooLong() {
  m_request.strBody = std::string();
  m_request.bBodyTooLong = true;
  Complete();
}

// Books n bytes against one budget shared by chunk data, chunk extensions and trailers, so a small
// body cannot bring along endless extras. The amount used stays within the limit, which keeps the
// subtraction from wrapping. On false the request has already been completed, and the caller has
// only to return.
bool CHttpRequestReader::Charge(std::size_t n) {
  if (n > kMaxRemoteBodyBytes - m_nBodyBudgetUsed) {
    BodyTooLong();
    return false;
  }
  m_nBodyBudgetUsed += n;
  return true;
}

void CHttpRequestReader::ReadHeader(std::string_view line) {
  // The line must not be empty; ReadHead stops at the blank line before calling this. A leading
  // space or tab would continue the previous field.
  if (line.front() == ' ' || line.front() == '\t')
    return Refuse(400, "bad_request", "不接受折行的头部字段");
  std::string_view name;
  std::string_view value;
  if (!SplitField(line, name, value))
    return Refuse(400, "bad_request", "头部字段格式不对");
  // Presence has its own flag because an empty value is possible: a second Host is refused even
  // when the first one was empty.
  auto single = [&](bool& bSeen, std::string& strValue) {
    if (bSeen)
      return Refuse(400, "bad_request", "只能出现一次的头部字段出现了两次");
    bSeen = true;
    strValue = std::string(value);
  };
  if (EqualNoCase(name, "host"))
    return single(m_bHaveHost, m_request.strHost);
  if (EqualNoCase(name, "origin"))
    return single(m_bHaveOrigin, m_request.strOrigin);
  if (EqualNoCase(name, "authorization"))
    return single(m_bHaveAuthorization, m_request.strAuthorization);
  if (EqualNoCase(name, "connection"))
    return ReadConnection(value);
  if (EqualNoCase(name, "expect")) {
    // Any other expectation is passed over: the answer comes as usual.
    m_request.bExpectContinue = m_request.bExpectContinue || EqualNoCase(value, "100-continue");
    return;
  }
  if (EqualNoCase(name, "content-length")) {
    // A list of equal values is one value; different ones are a request
    // that two readers could frame in two ways.
    std::string_view rest = value;
    // The body runs at least once, so an empty value is refused as not a number. "5, 5" gives 5,
    // and "5, 6" is refused at the second item. Since m_bHaveLength outlives the call, repeated
    // header lines are compared in the same way.
    do {
      const std::size_t nComma = rest.find(',');
      const std::string_view item = TrimWhite(rest.substr(0, nComma));
      rest = nComma == kNpos ? std::string_view() : rest.substr(nComma + 1);
      if (item.empty())
        return Refuse(400, "bad_request", "Content-Length 不是数字");
      std::size_t nDigits = 0;
      std::size_t nLength = 0;
      bool bTooLong = false;
      for (const char c : item) {
        if (c < '0' || c > '9')
          return Refuse(400, "bad_request", "Content-Length 不是数字");
        // Leading zeros do not count towards the digit limit, so "0000000000000042" is 42 and not
        // too long.
        if (nDigits == 0 && c == '0')
          continue; // leading zeros
        // Past the limit the number stops growing and the flag stands in for it; StartBody then
        // treats the body as too long.
        if (++nDigits > kMaxLengthDigits)
          bTooLong = true;
        else
          nLength = nLength * 10 + static_cast<std::size_t>(c - '0');
      }
      if (m_bHaveLength && (bTooLong != m_bLengthTooLong || nLength != m_nLength))
        return Refuse(400, "bad_request", "Content-Length 有两个不同的值");
      m_bHaveLength = true;
      m_bLengthTooLong = bTooLong;
      m_nLength = nLength;
    } while (!rest.empty());
    return;
  }
  if (EqualNoCase(name, "transfer-encoding")) {
    std::string_view rest = value;
    bool bAny = false;
    do {
      const std::size_t nComma = rest.find(',');
      std::string_view item = TrimWhite(rest.substr(0, nComma));
      rest = nComma == kNpos ? std::string_view() : rest.substr(nComma + 1);
      if (item.empty())
        continue;
      bAny = true;
      // Parameters after a semicolon are cut off before the comparison. Empty list items are
      // skipped, but a value with nothing else in it is refused below.
      item = TrimWhite(item.substr(0, item.find(';')));
      if (!EqualNoCase(item, "chunked"))
        return Refuse(501, "not_implemented", "传输编码只接受 chunked");
      // The flag lasts across header lines, so a second chunked is caught in the same list or in
      // another field.
      if (m_bChunked)
        return Refuse(400, "bad_request", "chunked 出现了两次");
      m_bChunked = true;
    } while (!rest.empty());
    if (!bAny)
      return Refuse(400, "bad_request", "Transfer-Encoding 没有写编码");
  }
}

void CHttpRequestReader::ReadConnection(std::string_view value) {
  // A list of options; only close and keep-alive mean anything here.
  while (!value.empty()) {
    const std::size_t nComma = value.find(',');
    const std::string_view item = TrimWhite(value.substr(0, nComma));
    value = nComma == kNpos ? std::string_view() : value.substr(nComma + 1);
    // Options add up over repeated Connection fields. When both are present, close wins in
    // ReadHead.
    if (EqualNoCase(item, "close"))
      m_bConnectionClose = true;
    else if (EqualNoCase(item, "keep-alive"))
      m_bConnectionKeepAlive = true;
  }
}

// Feed calls this once m_line holds some text and ends with a blank line, so the skipping below
// leaves a request line that has its newline.
void CHttpRequestReader::ReadHead() {
  std::string_view head = m_line;
  // Empty lines before the request line are passed over.
  while (!head.empty() && (head.front() == '\r' || head.front() == '\n')) {
    if (head.front() == '\r' && (head.size() < 2 || head[1] != '\n'))
      return Refuse(400, "bad_request", "请求中有单独的 CR");
    head.remove_prefix(head.front() == '\r' ? 2 : 1);
  }
  std::size_t nEnd = head.find('\n');
  std::string_view line = head.substr(0, nEnd + 1);
  head.remove_prefix(nEnd + 1);
  if (!StripLineEnd(line))
    return Refuse(400, "bad_request", "请求行中有单独的 CR");

  // The line is cut at the first two spaces. A doubled space after the method makes the target
  // empty, and a third space lands in the version text; both fail the checks below.
  const std::size_t nSpace1 = line.find(' ');
  const std::size_t nSpace2 = nSpace1 == kNpos ? kNpos : line.find(' ', nSpace1 + 1);
  if (nSpace2 == kNpos)
    return Refuse(400, "bad_request", "请求行没有写 HTTP 版本");
  const std::string_view method = line.substr(0, nSpace1);
  const std::string_view target = line.substr(nSpace1 + 1, nSpace2 - nSpace1 - 1);
  const int nVersion = VersionOf(line.substr(nSpace2 + 1));
  if (!IsToken(method) || target.empty() || nVersion < 0)
    return Refuse(400, "bad_request", "请求行格式不对");
  // Bytes from 0x80 up are refused whether char is signed or not: as negative values they meet the
  // first test, as positive ones the second.
  for (const char c : target)
    if (c <= 0x20 || c >= 0x7F)
      return Refuse(400, "bad_request", "请求行格式不对");
  if (nVersion != 10 && nVersion != 11)
    return Refuse(505, "http_version_not_supported", "只支持 HTTP/1.0 和 HTTP/1.1");
  m_request.strMethod = std::string(method);
  m_request.strTarget = std::string(target);
  m_request.nVersion = nVersion;

  while (!head.empty()) {
    nEnd = head.find('\n');
    line = head.substr(0, nEnd + 1);
    head.remove_prefix(nEnd == kNpos ? head.size() : nEnd + 1);
    if (!StripLineEnd(line))
      return Refuse(400, "bad_request", "头部字段中有单独的 CR");
    if (line.empty())
      break; // the blank line that ends the head
    ReadHeader(line);
    // After a refusal m_line has been emptied and head would view text that is gone, so the loop
    // must end here.
    if (m_state != EHttpRead::kReading)
      return;
  }
  // The chunk phases expect m_line to be empty. head and line pointed into it and must not be used
  // from here on.
  m_line = std::string();
  if (m_bHaveHost && m_request.strHost.empty())
    return Refuse(400, "bad_request", "Host 头部为空");
  if (!m_bHaveHost && m_request.nVersion == 11)
    return Refuse(400, "bad_request", "HTTP/1.1 请求必须带 Host 头部");
  // HTTP/1.1 keeps the connection unless close was sent; HTTP/1.0 keeps it only when keep-alive
  // was sent without close.
  m_request.bKeepAlive =
      !m_bConnectionClose && (m_request.nVersion == 11 || m_bConnectionKeepAlive);
  StartBody();
}

void CHttpRequestReader::StartBody() {
  // A request framed in two ways is refused before either framing is used, because two readers
  // could disagree on where it ends.
  if (m_bChunked && m_bHaveLength)
    return Refuse(400, "bad_request", "Content-Length 与 Transfer-Encoding 不能同时出现");
  if (m_bChunked && m_request.nVersion == 10)
    return Refuse(400, "bad_request", "HTTP/1.0 没有 chunked 传输编码");
  if (m_bChunked) {
    m_phase = EPhase::kChunkSize;
    return;
  }
  if (m_bLengthTooLong || m_nLength > kMaxRemoteBodyBytes)
    return BodyTooLong();
  // Completion has to happen here: Feed's loop needs another byte to run, so a request without a
  // body would otherwise stay unfinished.
  if (m_nLength == 0)
    return Complete();
  // The limit was checked above, so the length a client declares cannot make this reserve more
  // than a permitted body.
  m_request.strBody.reserve(m_nLength);
  m_nRemaining = m_nLength;
  m_phase = EPhase::kFixedBody;
}

void CHttpRequestReader::ReadChunkSizeLine(std::string_view line) {
  // m_line holds the size and the white space around it, without the
  // extensions (they were charged and let go as they came).
  if (!StripLineEnd(line))
    return Refuse(400, "bad_request", "分块大小行中有单独的 CR");
  const std::string_view size = TrimWhite(line);
  if (size.empty() || size.size() > kMaxChunkSizeDigits)
    return Refuse(400, "bad_request", "分块大小格式不对");
  // "1A" gives 1 * 16 + 10 = 26. Unlike in Content-Length, leading zeros count towards the digit
  // limit.
  std::size_t nSize = 0;
  for (const char c : size) {
    int nDigit = -1;
    if (c >= '0' && c <= '9')
      nDigit = c - '0';
    else if (Lower(c) >= 'a' && Lower(c) <= 'f')
      nDigit = Lower(c) - 'a' + 10;
    if (nDigit < 0)
      return Refuse(400, "bad_request", "分块大小格式不对");
    nSize = nSize * 16 + static_cast<std::size_t>(nDigit);
  }
  // Must follow the parsing, since line views m_line. The chunk-end phase relies on finding it
  // empty.
  m_line.clear();
  if (nSize == 0) {
    m_phase = EPhase::kTrailer;
    return;
  }
  // Fails as soon as the size is known, without waiting for the data. The bytes are charged later,
  // as they arrive.
  if (nSize > kMaxRemoteBodyBytes - m_nBodyBudgetUsed)
    return BodyTooLong();
  m_nRemaining = nSize;
  m_phase = EPhase::kChunkData;
}

// Returns the number of bytes consumed; anything after the end of the request is left to the
// caller. Each pass handles at most one line or one run of data, and the loop goes on through
// later phases within the same call.
std::size_t CHttpRequestReader::Feed(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && m_state == EHttpRead::kReading) {
    const std::string_view rest = bytes.substr(i);
    switch (m_phase) {
    case EPhase::kHead: {
      const std::size_t nNewline = rest.find('\n');
      const std::size_t nTake = nNewline == kNpos ? rest.size() : nNewline + 1;
      // m_line stays within the limit, so the subtraction cannot wrap. Empty lines before the
      // request line count as well.
      if (nTake > kMaxRemoteHeadBytes - m_line.size()) {
        Refuse(431, "header_too_large", "请求行和头部最多 8 KiB");
        return i + nTake;
      }
      const std::string_view piece = rest.substr(0, nTake);
      if (m_line.capacity() < kMaxRemoteHeadBytes)
        m_line.reserve(kMaxRemoteHeadBytes); // and never more
      // Without this flag, two empty lines ahead of the request would be taken for the end of a
      // head.
      m_bHeadText = m_bHeadText || piece.find_first_not_of("\r\n") != kNpos;
      m_line.append(piece);
      i += nTake;
      if (nNewline == kNpos)
        break;
      // A blank line after a line with text ends the head.
      const std::string_view head = m_line;
      // The end of the gathered text is tested, not the new piece, so a blank line is recognised
      // even when its CR and LF came in separate calls.
      const bool bBlank =
          head.size() >= 2 && (head.substr(head.size() - 2) == "\n\n" ||
                               (head.size() >= 3 && head.substr(head.size() - 3) == "\n\r\n"));
      if (bBlank && m_bHeadText)
        ReadHead();
      break;
    }
    case EPhase::kFixedBody:
    case EPhase::kChunkData: {
      // m_nRemaining is above zero in both phases, because StartBody and ReadChunkSizeLine turn a
      // zero size away, so each pass makes progress.
      const std::size_t nTake = rest.size() < m_nRemaining ? rest.size() : m_nRemaining;
      if (m_phase == EPhase::kChunkData) {
        // The size line has already shown that the whole chunk fits, so this books the bytes for
        // later chunks, extensions and trailers. A fixed body is not charged; its length was
        // checked before the phase began.
        if (!Charge(nTake))
          return i;
        if (m_request.strBody.capacity() < kMaxRemoteBodyBytes)
          m_request.strBody.reserve(kMaxRemoteBodyBytes); // and never more
      }
      m_request.strBody.append(rest.substr(0, nTake));
      i += nTake;
      m_nRemaining -= nTake;
      if (m_nRemaining == 0) {
        if (m_phase == EPhase::kFixedBody)
          Complete();
        else
          m_phase = EPhase::kChunkDataEnd;
      }
      break;
    }
    case EPhase::kChunkDataEnd: {
      const char c = rest.front();
      ++i;
      // m_line remembers a CR between calls. CR LF or a bare LF ends the chunk; a second CR or
      // another byte means that the data did not match its size, as the d in "abcd" after a size
      // of 3.
      if (c == '\r' && m_line.empty())
        m_line.push_back(c);
      else if (c == '\n') {
        m_line.clear();
        m_phase = EPhase::kChunkSize;
      } else
        Refuse(400, "bad_request", "分块的结尾与其大小不符");
      break;
    }
    case EPhase::kChunkSize: {
      // The size and white space are kept (a few bytes); from a ';' on, the
      // line is an extension, charged to the body and not kept.
      const std::size_t nNewline = rest.find('\n');
      const std::size_t nTake = nNewline == kNpos ? rest.size() : nNewline + 1;
      const std::string_view piece = rest.substr(0, nTake);
      // For "1A;x=1\r\n" the kept part is "1A" and the extension, 6 bytes with its line end, is
      // charged. When an earlier piece of the line already held the semicolon, nothing more is
      // kept.
      const std::size_t nKept = m_bInExtension ? 0 : std::min(piece.find(';'), piece.size());
      const std::string_view kept = piece.substr(0, nKept);
      const std::string_view extension = piece.substr(nKept);
      if (kept.size() > kMaxChunkSizeLineBytes - m_line.size()) {
        Refuse(400, "bad_request", "分块大小行格式不对");
        return i + nTake;
      }
      for (const char c : extension)
        if (!IsValueChar(c) && c != '\r' && c != '\n') {
          Refuse(400, "bad_request", "分块扩展格式不对");
          return i + nTake;
        }
      if (!extension.empty()) {
        // Set so that an extension split over several calls is still recognised; the line's
        // newline clears it.
        m_bInExtension = true;
        if (!Charge(extension.size()))
          return i;
      }
      m_line.append(kept);
      i += nTake;
      if (nNewline != kNpos) {
        if (m_bInExtension)
          m_line += '\n'; // the line end went with the extension
        m_bInExtension = false;
        ReadChunkSizeLine(m_line);
      }
      break;
    }
    case EPhase::kTrailer: {
      // Trailer lines are charged to the body and checked as they come,
      // byte by byte; nothing of them is kept.
      // The blank line that ends them is not charged.
      for (const char c : rest) {
        // m_nTrailerLine counts the characters of the current line before its line end. "A: b\r\n"
        // costs 6 bytes, while the CR LF of the closing blank line comes at count 0 and is free.
        if ((m_nTrailerLine > 0 || (c != '\r' && c != '\n')) && !Charge(1))
          return i;
        ++i;
        // Once a CR has been seen, the next byte must be LF, even if it comes in a later call.
        if (m_bTrailerCr && c != '\n') {
          Refuse(400, "bad_request", "尾部字段中有单独的 CR");
          return i;
        }
        if (c == '\r') {
          m_bTrailerCr = true;
        } else if (c == '\n') {
          if (m_nTrailerLine == 0) {
            Complete();
            return i;
          }
          // The line ended before a colon was found, so it is not a field.
          if (!m_bTrailerValue) {
            Refuse(400, "bad_request", "尾部字段格式不对");
            return i;
          }
          m_nTrailerLine = 0;
          m_bTrailerValue = false;
          m_bTrailerCr = false;
        } else if (!m_bTrailerValue) {
          // A colon at the start of a line fails the count test and, not being a token character,
          // is refused below; a trailer name is thus not empty.
          if (c == ':' && m_nTrailerLine > 0)
            m_bTrailerValue = true;
          else if (!IsTokenChar(c)) {
            Refuse(400, "bad_request", "尾部字段格式不对");
            return i;
          }
          ++m_nTrailerLine;
        } else if (!IsValueChar(c)) {
          Refuse(400, "bad_request", "尾部字段格式不对");
          return i;
        } else {
          ++m_nTrailerLine;
        }
      }
      break;
    }
    case EPhase::kDone:
      return i;
    }
  }
  return i;
}

} // namespace gb
