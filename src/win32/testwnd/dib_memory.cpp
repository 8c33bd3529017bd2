#include "win32/testwnd/dib_memory.h"

#include <algorithm>

namespace gbw {

CDibMemory::~CDibMemory() {
  if (m_hMemDC != nullptr) {
    ::SelectObject(m_hMemDC, m_hOldBitmap);
    ::DeleteDC(m_hMemDC);
  }
  for (const CSection& s : m_sections) {
    ::DeleteObject(s.hBitmap);
  }
}

std::uint32_t* CDibMemory::Allocate(int nWidth, int nHeight) {
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = nWidth;
  bmi.bmiHeader.biHeight = -nHeight; // negative: top row first, as the core lays it out
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* pBits = nullptr;
  HBITMAP hBitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
  if (hBitmap == nullptr || pBits == nullptr) {
    return nullptr;
  }
  m_sections.push_back({static_cast<std::uint32_t*>(pBits), hBitmap});
  return static_cast<std::uint32_t*>(pBits);
}

void CDibMemory::Free(std::uint32_t* pBits) {
  auto it = std::find_if(m_sections.begin(), m_sections.end(),
                         [pBits](const CSection& s) { return s.pBits == pBits; });
  if (it == m_sections.end()) {
    return;
  }
  if (it->hBitmap == m_hSelected) {
    ::SelectObject(m_hMemDC, m_hOldBitmap);
    m_hSelected = nullptr;
  }
  ::DeleteObject(it->hBitmap);
  m_sections.erase(it);
}

HDC CDibMemory::DcFor(const std::uint32_t* pBits) {
  auto it = std::find_if(m_sections.begin(), m_sections.end(),
                         [pBits](const CSection& s) { return s.pBits == pBits; });
  if (it == m_sections.end()) {
    return nullptr;
  }
  if (m_hMemDC == nullptr) {
    m_hMemDC = ::CreateCompatibleDC(nullptr);
    if (m_hMemDC == nullptr) {
      return nullptr;
    }
  }
  if (m_hSelected != it->hBitmap) {
    HGDIOBJ hPrev = ::SelectObject(m_hMemDC, it->hBitmap);
    if (m_hSelected == nullptr) {
      m_hOldBitmap = hPrev;
    }
    m_hSelected = it->hBitmap;
  }
  return m_hMemDC;
}

} // namespace gbw
