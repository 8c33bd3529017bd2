#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace gb {

// Largest request line and header section taken, the blank line included;
// a longer one is refused with 431 before any of it is looked at.
inline constexpr std::size_t kMaxRemoteHeadBytes = std::size_t{8} * 1024;
// The most a chunk-size line may hold beside its extensions (the size in
// hexadecimal and white space).
inline constexpr std::size_t kMaxChunkSizeLineBytes = 32;

// The parts of a request the remote control looks at.
struct CHttpRequestParts {
  std::string strMethod;
  std::string strTarget;
  int nVersion = 11; // 10 or 11
  std::string strHost;
  std::string strOrigin;
  std::string strAuthorization;
  std::string strBody;
  // Whether the connection stays open after the answer: HTTP/1.1 unless
  // "Connection: close", HTTP/1.0 only with "Connection: keep-alive".
  bool bKeepAlive = true;
  // "Expect: 100-continue": the client waits for a 100 before its body.
  bool bExpectContinue = false;
  // The body (its data, chunk extensions and trailers together) passed
  // kMaxRemoteBodyBytes: the reading stopped there, strBody is empty.
  bool bBodyTooLong = false;
};

enum class EHttpRead {
  kReading,  // more bytes are needed
  kComplete, // a request was read (the bytes after it are not taken)
  kRefused,  // the bytes are not a request this server reads: answer and close
};

// Reads one HTTP/1.0 or 1.1 request from bytes as they come (a kept-alive
// connection reads each of its requests with a new reader, fed the bytes
// the last one did not take), holding no more
// than the limits allow whatever it is sent: the head at most
// kMaxRemoteHeadBytes, the body at most kMaxRemoteBodyBytes counting chunk
// extensions and trailers. A refusal carries its status: 400 for framing
// that does not read (a bad request line or header, two different
// Content-Length values, Content-Length beside Transfer-Encoding, a bad
// chunk, an HTTP/1.1 request without Host, an empty Host), 431 for a head over the limit, 501 for a
// transfer coding other than chunked, 505 for an HTTP version other than 1.0 and 1.1. A body over
// its limit is not a refusal here: the request is complete with
// bBodyTooLong, and the request's own checks decide (413 once its Host and
// token are right).
class CHttpRequestReader {
public:
  // Takes bytes; returns how many it used (fewer than given only once the
  // reading is over). Nothing is taken after the end.
  std::size_t Feed(std::string_view bytes);

  [[nodiscard]] EHttpRead State() const noexcept { return m_state; }
  // The request line and headers have all arrived (or the reading is over).
  [[nodiscard]] bool HeadComplete() const noexcept { return m_phase != EPhase::kHead; }
  [[nodiscard]] const CHttpRequestParts& Request() const noexcept { return m_request; }
  [[nodiscard]] CHttpRequestParts TakeRequest() noexcept { return std::move(m_request); }
  // After kRefused: the status (400, 431, 501, 505), a short code (the same
  // in every language) and a text in Chinese, a text of the UI text table:
  // UiText gives it in the panel's language.
  [[nodiscard]] int RefusalStatus() const noexcept { return m_nRefusal; }
  [[nodiscard]] std::string_view RefusalCode() const noexcept { return m_szRefusalCode; }
  [[nodiscard]] std::string_view RefusalText() const noexcept { return m_szRefusalText; }
  // The bytes the reader holds now (what a connection costs beyond its own).
  [[nodiscard]] std::size_t HeldBytes() const noexcept {
    return m_line.capacity() + m_request.strMethod.capacity() + m_request.strTarget.capacity() +
           m_request.strHost.capacity() + m_request.strOrigin.capacity() +
           m_request.strAuthorization.capacity() + m_request.strBody.capacity();
  }

private:
  enum class EPhase { kHead, kFixedBody, kChunkSize, kChunkData, kChunkDataEnd, kTrailer, kDone };

  void Refuse(int nStatus, const char* szCode, const char* szText);
  void Complete();
  void BodyTooLong();
  void ReadHead();
  void ReadHeader(std::string_view line);
  void ReadConnection(std::string_view value);
  void StartBody();
  void ReadChunkSizeLine(std::string_view line);
  // Charges n bytes of the body's budget; false (and the body too long)
  // when it is spent.
  bool Charge(std::size_t n);

  EHttpRead m_state = EHttpRead::kReading;
  EPhase m_phase = EPhase::kHead;
  CHttpRequestParts m_request;
  std::string m_line; // the head, or the current line of the chunked framing
  std::size_t m_nBodyBudgetUsed = 0;
  std::size_t m_nRemaining = 0; // bytes left of the fixed body or current chunk
  bool m_bHeadText = false;     // the head holds more than empty lines
  bool m_bChunked = false;
  bool m_bTrailerValue = false;   // the current trailer line reached its ':'
  bool m_bTrailerCr = false;      // and its last byte was a CR
  std::size_t m_nTrailerLine = 0; // bytes of the current trailer line
  bool m_bInExtension = false;    // the current chunk size line reached its ';'
  bool m_bHaveLength = false;
  bool m_bHaveHost = false;
  bool m_bHaveOrigin = false;
  bool m_bHaveAuthorization = false;
  bool m_bConnectionClose = false;
  bool m_bConnectionKeepAlive = false;
  bool m_bLengthTooLong = false;
  std::size_t m_nLength = 0;
  int m_nRefusal = 0;
  const char* m_szRefusalCode = "";
  const char* m_szRefusalText = "";
};

} // namespace gb
