#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The encodings an INI file may be kept in, and the transcoding between
// them and the 8-bit text that CIniDocument parses.
//
// The platform's profile functions read and write a file in UTF-16 when it
// starts with a UTF-16 byte-order mark (what a text editor writes when the
// file is saved as "Unicode"), and in the ANSI code page otherwise. The
// document parses 8-bit text, so a UTF-16 file is read as UTF-8 and written
// back as UTF-16 in its own byte order: every line, comment and unknown key
// keeps its place and its characters.
//
// The transcoding is exact for every sequence of 16-bit units, not only for
// well-formed UTF-16: a surrogate without its partner becomes its own
// three-byte form (as UTF-8 would spell the code point if it were allowed),
// and comes back as the same unit. The byte-order mark becomes UTF-8's,
// which the document skips.
namespace gb {

enum class EIniEncoding {
  kBytes,   // ANSI or UTF-8: parsed as the bytes are
  kUtf16Le, // starts with FF FE
  kUtf16Be, // starts with FE FF
};

// The encoding the text's first bytes declare.
[[nodiscard]] EIniEncoding IniEncodingOf(std::string_view bytes) noexcept;

// The encoding of the file's first bytes; kBytes for a missing or unreadable
// file, and for anything but a regular file (never opened: a pipe would
// block).
[[nodiscard]] EIniEncoding IniFileEncoding(const std::filesystem::path& path);

// The text of UTF-16 bytes (byte-order mark included) as UTF-8. Nothing for
// an odd number of bytes: no editor writes that, so the file is not taken
// for a settings file. kBytes gives the bytes unchanged.
[[nodiscard]] std::optional<std::string> DecodeIniText(std::string_view bytes,
                                                       EIniEncoding encoding);

// The bytes of the text in the encoding: the inverse of DecodeIniText. A
// byte that starts no UTF-8 sequence (never made by DecodeIniText) becomes
// U+FFFD. kBytes gives the text unchanged.
[[nodiscard]] std::string EncodeIniText(std::string_view text, EIniEncoding encoding);

// Turns the bytes read from a file into the text the document parses, in
// place: UTF-16 (by its byte-order mark) to UTF-8, anything else as it is.
// False when UTF-16 bytes cannot be decoded or their text would exceed the
// document's size cap: the file is then not a readable settings file.
[[nodiscard]] bool DecodeIniFileText(std::string& strText);

} // namespace gb
