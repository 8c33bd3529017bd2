#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gb {

// Largest INI text that is parsed. A settings file is a few hundred bytes; the
// cap keeps a stray huge file from eating memory, and lets every offset of the
// document fit in 32 bits.
inline constexpr std::size_t kMaxIniBytes = std::size_t{64} * 1024u * 1024u;

// An INI text in the private-profile form, read the way the platform's
// private-profile functions read it and written back without disturbing its
// layout.
//
// Reading:
// - Lines end in LF or CRLF; a UTF-8 byte-order mark at the start is skipped.
// - White space (tab, LF, VT, FF, CR, ^Z, space) around a line, a section
//   name, a key name and a value is ignored.
// - "[name]" opens a section (the last ']' on the line closes the name); a
//   line starting with ';' is a comment; "key=value" is a key, a line
//   without '=' a key without a value (it reads as empty).
// - Section and key names compare case-insensitively (ASCII). Only the first
//   section of a name is searched, and in it the first key of a name counts.
// - Keys before the first section belong to no section and are never found.
// - Names and values are C strings: a NUL byte ends them.
//
// Writing keeps every byte it does not have to change: comments, unknown
// sections and keys, their order, spacing around '=' and the line-end style.
// A value is replaced in place; a missing key goes after the last key of its
// section; a missing section goes at the end. New lines take the text's own
// line end, CRLF for a text without one (what the platform writes, so
// Windows tools read the file natively).
class CIniDocument {
public:
  // An empty document: what a missing file reads as.
  CIniDocument() = default;
  // Parses the text. A text longer than kMaxIniBytes is kept but not parsed:
  // it reads as empty, and its bytes are written back unchanged.
  explicit CIniDocument(std::string strText);

  // The value as GetPrivateProfileString gives it: surrounding quotes (a
  // matching pair of ' or ") removed. Empty for a key without a value;
  // nullopt when the section or the key is missing.
  [[nodiscard]] std::optional<std::string> GetString(std::string_view section,
                                                     std::string_view key) const;

  // The value as GetPrivateProfileInt returns it: nDefault (as unsigned) for
  // a missing or empty key, else the number ParseProfileInt reads from the
  // first 29 characters of the value.
  [[nodiscard]] std::uint32_t GetInt(std::string_view section, std::string_view key,
                                     int nDefault) const;

  // Sets the value of the key, adding the key or the section as needed.
  void SetString(std::string_view section, std::string_view key, std::string_view value);

  // Removes every section of the name, its header, keys and comments, up to
  // the next section's header; a missing section changes nothing.
  void RemoveSection(std::string_view section);
  // The whole text with every change applied.
  [[nodiscard]] std::string Text() const;

  // The platform's reading of a number with base 0: leading control
  // characters and spaces skipped, one optional sign, then "0x", "0o" or
  // "0b" (lower case only) select base 16, 8 or 2, otherwise base 10; digits
  // are taken up to the first character that is not one, and the total wraps
  // modulo 2^32. A minus sign negates the total in unsigned arithmetic.
  [[nodiscard]] static std::uint32_t ParseProfileInt(std::string_view text) noexcept;

private:
  // One line as the reader sees it. Offsets index m_strText.
  enum class ELine : std::uint8_t { kNone, kSection, kKey };
  struct CLine {
    ELine eKind = ELine::kNone;
    bool bHasValue = false;
    std::size_t nNameBegin = 0;
    std::size_t nNameEnd = 0;
    std::size_t nValueBegin = 0; // for a key without '=': the end of its name
    std::size_t nValueEnd = 0;
    std::size_t nNext = 0; // start of the next line
  };
  // A section found: where its header line starts and where its keys lie
  // (from the line after the header to the next header or the text's end).
  struct CSection {
    std::size_t nHeader = 0;
    std::size_t nBodyBegin = 0;
    std::size_t nBodyEnd = 0;
  };
  struct CNewSection {
    std::string strName;
    std::vector<std::pair<std::string, std::string>> keys;
  };
  using CAddedKeys = std::vector<std::pair<std::string, std::string>>;

  void Parse();
  // The line that starts at nBegin, for a line inside a section (a line
  // that is not a header). bInSection false: only tells a header apart.
  [[nodiscard]] CLine ReadLine(std::size_t nBegin, bool bInSection) const noexcept;
  [[nodiscard]] std::string_view NameOf(const CLine& line) const noexcept;
  [[nodiscard]] std::optional<CSection> FindSection(std::string_view section) const noexcept;
  // The start of the key's line in the section, nullopt when missing.
  [[nodiscard]] std::optional<std::size_t> FindKey(const CSection& section,
                                                   std::string_view key) const noexcept;
  // The raw value (NUL-cut, quotes still on), nullopt when missing.
  [[nodiscard]] std::optional<std::string_view> RawValue(std::string_view section,
                                                         std::string_view key) const;
  [[nodiscard]] std::size_t InsertionPoint(const CSection& section) const noexcept;

  // Memory: a settings file may be any file the user points it to, so the
  // document keeps only the text and, per section header, the distance
  // from the previous header's line start as a base-128 varint (1 byte for
  // a header within 127 bytes of the previous one, never more than a third
  // of the bytes between them). Keys are found by reading their section's
  // lines when asked for. The most held at once for any text is then under
  // twice the text (the gaps at most a third of it, more while their array
  // grows during the parse), and under three times while Text() builds the
  // new text beside it.
  std::string m_strText;
  std::string m_strEol = "\r\n";
  std::vector<std::uint8_t> m_headerGaps;
  std::map<std::size_t, std::string> m_values;   // key line start -> new value
  std::map<std::size_t, CAddedKeys> m_addedKeys; // header line start -> keys
  std::vector<CNewSection> m_newSections;
  std::vector<std::pair<std::size_t, std::size_t>> m_removed; // [header, body end) removed

  // The last section asked for: a reader asks for the keys of one section
  // after another, and finding a section walks the headers. Kept in a fixed
  // buffer so that reading allocates nothing; names that do not fit are
  // never kept.
  static constexpr std::size_t kCachedNameChars = 32;
  mutable char m_szCachedName[kCachedNameChars] = {};
  mutable std::size_t m_nCachedNameLength = kCachedNameChars; // none kept
  mutable std::optional<CSection> m_cachedSection;
};

} // namespace gb
