#pragma once

// A banner pane: a child window of the class "GlowbenchWebHost" (placed by
// the control panel's dialog template) that hosts the system's WebBrowser
// control through a small OLE container of our own.

#include <windows.h>

namespace gbw {

inline constexpr const wchar_t* kWebHostClass = L"GlowbenchWebHost"; // as in glowbench.rc

class CWebBrowser {
public:
  // Registers the pane's window class; once, before the panel is created.
  static void RegisterHostClass();
};

} // namespace gbw
