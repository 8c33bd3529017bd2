#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace gb::test {

// A fresh folder under the system's temporary folder, removed with all it
// holds (permissions restored first) when the object goes.
class CTempDir {
public:
  CTempDir() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
      m_path = base / ("glowbench_settings_" + std::to_string(random()));
      if (std::filesystem::create_directory(m_path))
        break;
    }
  }
  ~CTempDir() {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_symlink())
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
  }
  CTempDir(const CTempDir&) = delete;
  CTempDir& operator=(const CTempDir&) = delete;

  [[nodiscard]] const std::filesystem::path& Path() const { return m_path; }
  [[nodiscard]] std::filesystem::path operator/(std::string_view name) const {
    return m_path / name;
  }

private:
  std::filesystem::path m_path;
};

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

[[nodiscard]] inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The text of an INI file up to the first section that a later feature adds
// (they are written after the original five): what an earlier version of
// the program would have written.
[[nodiscard]] inline std::string OriginalSectionsOf(const std::string& strText) {
  static constexpr std::string_view kLaterSections[] = {"[Patterns]", "[Map]", "[Remote]", "[UI]"};
  std::size_t nCut = strText.size();
  for (std::string_view section : kLaterSections) {
    for (std::size_t nAt = strText.find(section); nAt != std::string::npos;
         nAt = strText.find(section, nAt + 1)) {
      if (nAt == 0 || strText[nAt - 1] == '\n') {
        nCut = std::min(nCut, nAt);
        break;
      }
    }
  }
  return strText.substr(0, nCut);
}

} // namespace gb::test
