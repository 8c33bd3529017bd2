#pragma once

#include <cstdint>

// The rules for the files the program opens on its own (the settings file,
// the aging log): which links it follows and when a log is started anew.
// The platform files apply them; the rules are plain values so that each
// case is tested without the files.
namespace gb {

// A link is followed only when the account running the program, or the
// system's administrator (uid 0), owns the link itself. Anyone else who can
// write a folder could otherwise point the program's writes at a file of
// the running account. The kernel applies this rule in sticky folders
// that everyone can write; the program applies it in every folder.
[[nodiscard]] constexpr bool MayFollowLink(std::uint32_t nLinkOwner,
                                           std::uint32_t nRunningAccount) noexcept {
  return nLinkOwner == nRunningAccount || nLinkOwner == 0;
}

// Whether a log of nSizeBytes is moved aside (to its ".1" name, replacing
// the one there) before nAppendBytes more are appended, so that it never
// grows past nCapBytes: the line that would cross the cap starts a new
// file. An empty file is never moved, whatever the line.
[[nodiscard]] constexpr bool LogNeedsRotation(std::uint64_t nSizeBytes, std::uint64_t nAppendBytes,
                                              std::uint64_t nCapBytes) noexcept {
  return nSizeBytes > 0 && (nSizeBytes >= nCapBytes || nAppendBytes > nCapBytes - nSizeBytes);
}

} // namespace gb
