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

  // The whole text with every change applied.
  [[nodiscard]] std::string Text() const;

  // The platform's reading of a number with base 0: leading control
  // characters and spaces skipped, one optional sign, then "0x", "0o" or
  // "0b" (lower case only) select base 16, 8 or 2, otherwise base 10; digits
  // are taken up to the first character that is not one, and the total wraps
  // modulo 2^32. A minus sign negates the total in unsigned arithmetic.
  [[nodiscard]] static std::uint32_t ParseProfileInt(std::string_view text) noexcept;

private:
  // One section header or key line. Offsets index m_strText.
  struct CEntry {
    std::uint32_t nNameBegin = 0;
    std::uint32_t nNameEnd = 0;
    std::uint32_t nValueBegin = 0; // for a key without '=': the end of its name
    std::uint32_t nValueEnd = 0;
    std::uint32_t nNext = 0; // start of the next line
    bool bSection = false;
    bool bHasValue = false;
  };
  struct CNewSection {
    std::string strName;
    std::vector<std::pair<std::string, std::string>> keys;
  };
  using CAddedKeys = std::vector<std::pair<std::string, std::string>>;

  void Parse();
  void ParseLine(std::size_t nBegin, std::size_t nEnd, std::size_t nNext);
  [[nodiscard]] std::string_view NameOf(const CEntry& entry) const;
  [[nodiscard]] std::optional<std::size_t> FindSection(std::string_view section) const;
  [[nodiscard]] std::optional<std::size_t> FindKey(std::size_t nSection,
                                                   std::string_view key) const;
  // The raw value (NUL-cut, quotes still on), nullopt when missing.
  [[nodiscard]] std::optional<std::string_view> RawValue(std::string_view section,
                                                         std::string_view key) const;
  [[nodiscard]] std::size_t InsertionPoint(std::size_t nSection) const;

  std::string m_strText;
  std::string m_strEol = "\r\n";
  std::vector<CEntry> m_entries;
  std::vector<std::uint32_t> m_sections;         // indices into m_entries, in text order
  std::map<std::size_t, std::string> m_values;   // entry index -> new value
  std::map<std::size_t, CAddedKeys> m_addedKeys; // section entry index -> keys
  std::vector<CNewSection> m_newSections;
};

} // namespace gb
