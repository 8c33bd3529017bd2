#pragma once

// Where the boxes the panel opens go (gb::PlaceBox): over the panel, never
// over a test window. A box the system makes (a message box, the colour
// chooser, a modal dialog) is placed when it is first activated, before it
// shows.

#include <windows.h>

#include <functional>
#include <vector>

#include "core/types.h"

namespace gbw {

// Moves the window hBox (not yet or just shown) to the place gb::PlaceBox
// gives beside hPanel, off the rectangles of avoid.
void PlaceBoxOverPanel(HWND hBox, HWND hPanel, const std::vector<gb::RECT>& avoid);

// While one lives, every dialog box that the panel owns is placed so when
// it is first activated (once per window: a box moved by the user stays
// where it was put).
class CBoxPlacement {
public:
  // avoid: the test windows' rectangles as they are at that moment.
  CBoxPlacement(HWND hPanel, std::function<std::vector<gb::RECT>()> avoid);
  ~CBoxPlacement();
  CBoxPlacement(const CBoxPlacement&) = delete;
  CBoxPlacement& operator=(const CBoxPlacement&) = delete;

private:
  static LRESULT CALLBACK CbtProc(int nCode, WPARAM wParam, LPARAM lParam);

  HWND m_hPanel;
  std::function<std::vector<gb::RECT>()> m_avoid;
  HHOOK m_hHook = nullptr;
};

} // namespace gbw
