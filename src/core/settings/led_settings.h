#pragma once

#include <vector>

#include "core/pages/map_settings.h"
#include "core/pages/patterns_model.h"
#include "core/banner/banner_settings.h"
#include "core/remote/remote_settings.h"
#include "core/testwnd/test_windows.h"
#include "core/types.h"
#include "core/ui/ui_settings.h"

namespace gb {

class CIniDocument;

// Longest INI path kept, terminating NUL included (the platform's path limit).
inline constexpr int kMaxIniPath = 4096;

// Every parameter of the four test patterns and the test window's rectangle,
// with the path of the INI file they persist in. One record per process,
// owned by the control panel and reached by everyone else through
// GetSettings(). Nothing reaches the disk but Load and Save.
class CLedSettings {
public:
  // Constructor values, and the INI path of the running executable (see
  // ChooseIniPath: beside the executable, or the per-user folder).
  CLedSettings();
  // The same values with an explicit INI path (tests, tools). A path that
  // does not fit m_szIniPath is dropped: the record then keeps no file.
  explicit CLedSettings(const char* szIniPath);

  // Reads the 30 keys, each through its range test. Always 1; a file that
  // cannot be read (no memory for it, say) reads as a missing one. Never
  // throws.
  BOOL Load() noexcept;
  // Load's reading of the keys, from a document instead of the file (a
  // wall profile merged into the record's own keys). Never throws.
  void LoadFrom(const CIniDocument& document) noexcept;
  // Writes the 30 keys in one atomic replacement of the file. Always 1, also
  // when the file cannot be written (the old file then stays as it was).
  // Never throws: a save that cannot be made leaves the old file.
  BOOL Save() noexcept;

  int m_nModuleWidth = 32;
  int m_nModuleHeight = 16;
  int m_nBoxWidth = 64;
  int m_nBoxHeight = 32;
  COLORREF m_crModuleBg = MakeRgb(127, 127, 127);
  COLORREF m_crModuleLine = MakeRgb(0, 0, 0);
  BOOL m_bGrayAuto = 1;
  int m_nGrayLevel = 0;
  int m_nGrayInterval = 100;
  BOOL m_bGrayRed = 1;
  BOOL m_bGrayGreen = 0;
  BOOL m_bGrayBlue = 0;
  COLORREF m_crGridBg = MakeRgb(0, 0, 0);
  COLORREF m_crGridLine = MakeRgb(255, 255, 255);
  int m_nRollSpan = 200; // the INI default is 100
  int m_nLineSpace = 16;
  int m_nColorWidth = 16;
  BOOL m_bColorHori = 1;
  int m_nLeft = 0;   // set by Load
  int m_nTop = 0;    // set by Load
  int m_nRight = 0;  // set by Load
  int m_nBottom = 0; // set by Load
  char m_szIniPath[kMaxIniPath] = {};
  // Sections added by later features, each its own record.
  CMapSettings m_map;            // "Map": the wiring map page
  CRemoteSettings m_remote;      // "Remote": remote control
  CPatternSettings m_patterns;   // "Patterns": the 更多图案 tab and aging
  CUiSettings m_ui;              // "UI": the user interface's language
  CTestWindowSettings m_windows; // "Window2".."Window8": the test windows after the first
  CBannerSettings m_banner;      // "Banner": the banner panes

private:
  // Save's work; may throw (no memory, a path the platform cannot convert).
  BOOL SaveOrThrow();
  // Formats the value with "%d" and sets it under the section and key of the
  // document being written. Returns the write's success flag.
  BOOL WriteInt(CIniDocument& document, const char* szSection, const char* szKey, int nValue);
};

// One INI key with the value the record holds for it.
struct CIniKeyValue {
  const char* szSection = "";
  const char* szKey = "";
  int nValue = 0;
};
// Every key the record saves, with its value, in the order a new file lists
// them (a colour as its three channels).
[[nodiscard]] std::vector<CIniKeyValue> IniKeyValues(const CLedSettings& settings);

// The process-wide accessor: null until SetSettings registers a record.
[[nodiscard]] CLedSettings* GetSettings() noexcept;
void SetSettings(CLedSettings* pSettings) noexcept;

} // namespace gb
