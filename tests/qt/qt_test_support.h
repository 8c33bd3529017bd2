#pragma once

#include <filesystem>
#include <string>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include "core/clock.h"
#include "qt/app/dlg_main.h"
#include "qt/pages/up_down.h"

// A millisecond counter the test sets by hand.
class CFakeClock : public gb::IClock {
public:
  [[nodiscard]] gb::DWORD NowMs() const override { return m_dwNow; }
  gb::DWORD m_dwNow = 0;
};

// A control panel over a settings file in a fresh temporary folder,
// initialised and driven by hand (its timer is stopped).
class CPanelFixture {
public:
  explicit CPanelFixture(const std::string& iniText = {}) {
    m_dir = std::filesystem::temp_directory_path() /
            ("gb-qt-" + std::to_string(::getpid()) + "-" + std::to_string(++s_nCount));
    std::filesystem::create_directories(m_dir);
    m_ini = (m_dir / "glowbench.ini").string();
    if (!iniText.empty()) {
      FILE* f = std::fopen(m_ini.c_str(), "wb");
      std::fwrite(iniText.data(), 1, iniText.size(), f);
      std::fclose(f);
    }
    m_pDlg = std::make_unique<CDlgMain>(m_ini.c_str());
    m_pDlg->OnInitDialog();
    m_pDlg->Timer().stop(); // ticks come from the test
    for (int i = 0; i < CDlgMain::kPageCount; ++i) {
      m_pDlg->Page(i)->SetClock(&m_clock);
    }
  }
  ~CPanelFixture() {
    m_pDlg.reset();
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }

  CDlgMain& Dlg() { return *m_pDlg; }
  CDlgTestPage& Page(int n) { return *m_pDlg->Page(n); }
  template <typename T> T* Control(int nPage, int nId) {
    return m_pDlg->Page(nPage)->findChild<T*>(QString::number(nId));
  }
  QLineEdit* Edit(int nPage, int nId) { return Control<QLineEdit>(nPage, nId); }
  CUpDown* UpDown(int nPage, int nId) { return Control<CUpDown>(nPage, nId); }
  QAbstractButton* Button(int nPage, int nId) { return Control<QAbstractButton>(nPage, nId); }
  // The colour of a pixel of the test window's back buffer.
  gb::COLORREF Pixel(int x, int y) {
    return m_pDlg->TestWindow().GetBackBuffer().GetMemDC()->GetPixel(x, y);
  }
  void SelectTab(int n) { m_pDlg->Tab().Bar().setCurrentIndex(n); }

  CFakeClock m_clock;
  std::string m_ini;

private:
  static inline int s_nCount = 0;
  std::filesystem::path m_dir;
  std::unique_ptr<CDlgMain> m_pDlg;
};
