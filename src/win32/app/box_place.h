#pragma once

// Where the boxes the panel opens go (gb::PlaceBox): over the panel, never
// over a test window. A box made by the system (a message box, a modal
// dialog) is placed when it is first activated, before it is shown.

#include <windows.h>

#include <vector>

#include "core/types.h"

namespace gbw {

// Moves the window hBox (not yet or just shown) to the place gb::PlaceBox
// gives beside hPanel, off the rectangles of avoid.
void PlaceBoxOverPanel(HWND hBox, HWND hPanel, const std::vector<gb::RECT>& avoid);

// While one lives on a thread, the first box that the panel owns and that
// becomes active is placed so (a MessageBox, a dialog's DoModal).
class CBoxPlacement {
public:
  CBoxPlacement(HWND hPanel, std::vector<gb::RECT> avoid);
  ~CBoxPlacement();
  CBoxPlacement(const CBoxPlacement&) = delete;
  CBoxPlacement& operator=(const CBoxPlacement&) = delete;

private:
  static LRESULT CALLBACK CbtProc(int nCode, WPARAM wParam, LPARAM lParam);

  HWND m_hPanel;
  std::vector<gb::RECT> m_avoid;
  HHOOK m_hHook = nullptr;
  CBoxPlacement* m_pOuter = nullptr;
  bool m_bPlaced = false;
};

} // namespace gbw
