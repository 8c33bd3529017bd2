#pragma once

// A few root-window pixels read through our own X connection, for the
// benchmarks that wait for a program's picture on the screen.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include <xcb/xcb.h>

struct CProbe {
  int x = 0;
  int y = 0;
  std::uint32_t rgb = 0;
};

class CScreenReader {
public:
  CScreenReader() : m_pConn(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(m_pConn) == 0) {
      m_root = xcb_setup_roots_iterator(xcb_get_setup(m_pConn)).data->root;
    }
  }
  ~CScreenReader() { xcb_disconnect(m_pConn); }
  CScreenReader(const CScreenReader&) = delete;
  CScreenReader& operator=(const CScreenReader&) = delete;

  [[nodiscard]] bool Ok() const { return m_root != 0; }

  // True when every probe shows its colour now.
  bool Shows(const std::vector<CProbe>& probes) {
    std::vector<xcb_get_image_cookie_t> cookies;
    for (const CProbe& p : probes) {
      cookies.push_back(xcb_get_image(m_pConn, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root,
                                      static_cast<std::int16_t>(p.x),
                                      static_cast<std::int16_t>(p.y), 1, 1, ~0u));
    }
    bool bAll = true;
    for (std::size_t i = 0; i < probes.size(); ++i) {
      xcb_get_image_reply_t* pReply = xcb_get_image_reply(m_pConn, cookies[i], nullptr);
      std::uint32_t px = 0xFFFFFFFFu;
      if (pReply != nullptr && xcb_get_image_data_length(pReply) >= 4) {
        const std::uint8_t* pData = xcb_get_image_data(pReply);
        px = static_cast<std::uint32_t>(pData[0]) | (static_cast<std::uint32_t>(pData[1]) << 8) |
             (static_cast<std::uint32_t>(pData[2]) << 16);
      }
      std::free(pReply);
      bAll = bAll && px == probes[i].rgb;
    }
    return bAll;
  }

private:
  xcb_connection_t* m_pConn = nullptr;
  xcb_window_t m_root = 0;
};
