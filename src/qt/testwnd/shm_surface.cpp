#include "qt/testwnd/shm_surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace {

// "glowbench.shm.info=true" in QT_LOGGING_RULES tells which way frames go.
Q_LOGGING_CATEGORY(lcShm, "glowbench.shm", QtWarningMsg)

// The surface's pixel layout as the server must see it: 24 bits of depth
// in 32-bit pixels, red in bits 16 to 23, blue in bits 0 to 7.
constexpr std::uint8_t kDepth = 24;
constexpr std::uint8_t kBitsPerPixel = 32;
constexpr std::uint32_t kRedMask = 0xFF0000u;
constexpr std::uint32_t kGreenMask = 0x00FF00u;
constexpr std::uint32_t kBlueMask = 0x0000FFu;

// The probe's pixel: an arbitrary value that fresh memory does not hold.
constexpr std::uint32_t kProbePixel = 0x005A3C96u;
constexpr std::size_t kProbeBytes = 4096;

// X11 coordinates are 16 bits wide: larger surfaces go through Qt.
constexpr int kMaxExtentPx = 32767;

xcb_connection_t* Connection() {
  if (qApp == nullptr) {
    return nullptr;
  }
  auto* pX11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return pX11 != nullptr ? pX11->connection() : nullptr;
}

bool DisabledByEnvironment() {
  const char* sz = std::getenv("GLOWBENCH_NO_SHM");
  return sz != nullptr && *sz != '\0' && std::strcmp(sz, "0") != 0;
}

// One round trip: when it returns, the server has carried out every request
// sent before it.
void Sync(xcb_connection_t* pConn) {
  std::free(xcb_get_input_focus_reply(pConn, xcb_get_input_focus(pConn), nullptr));
}

// The window's depth and visual match the surface's pixels, and the server
// stores 24-bit pixels in 32 bits.
bool WindowMatchesSurface(xcb_connection_t* pConn, xcb_window_t window) {
  xcb_get_geometry_reply_t* pGeometry =
      xcb_get_geometry_reply(pConn, xcb_get_geometry(pConn, window), nullptr);
  xcb_get_window_attributes_reply_t* pAttributes =
      xcb_get_window_attributes_reply(pConn, xcb_get_window_attributes(pConn, window), nullptr);
  bool bMatch = false;
  if (pGeometry != nullptr && pAttributes != nullptr && pGeometry->depth == kDepth) {
    const xcb_setup_t* pSetup = xcb_get_setup(pConn);
    bool bFormat = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(pSetup); it.rem != 0; xcb_format_next(&it)) {
      if (it.data->depth == kDepth) {
        bFormat = it.data->bits_per_pixel == kBitsPerPixel;
      }
    }
    for (auto itScreen = xcb_setup_roots_iterator(pSetup); bFormat && !bMatch && itScreen.rem != 0;
         xcb_screen_next(&itScreen)) {
      for (auto itDepth = xcb_screen_allowed_depths_iterator(itScreen.data);
           !bMatch && itDepth.rem != 0; xcb_depth_next(&itDepth)) {
        if (itDepth.data->depth != kDepth) {
          continue;
        }
        for (auto itVisual = xcb_depth_visuals_iterator(itDepth.data); itVisual.rem != 0;
             xcb_visualtype_next(&itVisual)) {
          const xcb_visualtype_t* pVisual = itVisual.data;
          if (pVisual->visual_id == pAttributes->visual) {
            bMatch = pVisual->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                     pVisual->red_mask == kRedMask && pVisual->green_mask == kGreenMask &&
                     pVisual->blue_mask == kBlueMask;
            break;
          }
        }
      }
    }
  }
  std::free(pGeometry);
  std::free(pAttributes);
  return bMatch;
}

// A segment of nBytes, attached here and by the server. Marked for removal
// at once, so that it disappears with the last detach even if the process
// is killed.
struct CSegment {
  std::uint32_t* pBits = nullptr;
  xcb_shm_seg_t seg = 0;
};

CSegment AttachSegment(xcb_connection_t* pConn, std::size_t nBytes, bool bReadOnly) {
  const int nId = shmget(IPC_PRIVATE, nBytes, IPC_CREAT | 0600);
  if (nId < 0) {
    return {};
  }
  void* pAddr = shmat(nId, nullptr, 0);
  if (pAddr == reinterpret_cast<void*>(-1)) {
    shmctl(nId, IPC_RMID, nullptr);
    return {};
  }
  const xcb_shm_seg_t seg = xcb_generate_id(pConn);
  xcb_generic_error_t* pError = xcb_request_check(
      pConn, xcb_shm_attach_checked(pConn, seg, static_cast<std::uint32_t>(nId), bReadOnly));
  shmctl(nId, IPC_RMID, nullptr);
  if (pError != nullptr) {
    std::free(pError);
    shmdt(pAddr);
    return {};
  }
  return CSegment{static_cast<std::uint32_t*>(pAddr), seg};
}

void DetachSegment(xcb_connection_t* pConn, const CSegment& segment) {
  if (pConn != nullptr && segment.seg != 0) {
    xcb_shm_detach(pConn, segment.seg);
    xcb_flush(pConn);
  }
  if (segment.pBits != nullptr) {
    shmdt(segment.pBits);
  }
}

// The server and this process see the same memory: the server writes a
// pixel of a 1 x 1 pixmap into a probe segment and we read it back. A
// server on another machine may attach a segment of the same number there,
// so a successful attach alone proves nothing.
bool ServerSharesMemory(xcb_connection_t* pConn, xcb_window_t window) {
  const CSegment probe = AttachSegment(pConn, kProbeBytes, false);
  if (probe.pBits == nullptr) {
    return false;
  }
  probe.pBits[0] = 0;
  const xcb_pixmap_t pixmap = xcb_generate_id(pConn);
  xcb_create_pixmap(pConn, kDepth, pixmap, window, 1, 1);
  const xcb_gcontext_t gc = xcb_generate_id(pConn);
  const std::uint32_t nForeground = kProbePixel;
  xcb_create_gc(pConn, gc, pixmap, XCB_GC_FOREGROUND, &nForeground);
  const xcb_rectangle_t rc{0, 0, 1, 1};
  xcb_poly_fill_rectangle(pConn, pixmap, gc, 1, &rc);
  xcb_shm_get_image_reply_t* pReply = xcb_shm_get_image_reply(
      pConn,
      xcb_shm_get_image(pConn, pixmap, 0, 0, 1, 1, ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, probe.seg, 0),
      nullptr);
  const bool bShared = pReply != nullptr && (probe.pBits[0] & 0xFFFFFFu) == kProbePixel;
  std::free(pReply);
  xcb_free_gc(pConn, gc);
  xcb_free_pixmap(pConn, pixmap);
  DetachSegment(pConn, probe);
  return bShared;
}

} // namespace

CShmSurface::~CShmSurface() {
  if (m_pBits != nullptr) {
    Free(m_pBits);
  }
  Close();
}

bool CShmSurface::Open(QWidget* pWindow) {
  Close();
  xcb_connection_t* pConn = Connection();
  const char* szRefusal = nullptr;
  if (pWindow == nullptr || pConn == nullptr) {
    szRefusal = "no X11 connection";
  } else if (DisabledByEnvironment()) {
    szRefusal = "GLOWBENCH_NO_SHM is set";
  } else if (const xcb_query_extension_reply_t* pExtension =
                 xcb_get_extension_data(pConn, &xcb_shm_id);
             pExtension == nullptr || !pExtension->present) {
    szRefusal = "no MIT-SHM extension";
  } else if (!WindowMatchesSurface(pConn, static_cast<xcb_window_t>(pWindow->winId()))) {
    szRefusal = "the window's pixel format differs from the surface's";
  } else if (!ServerSharesMemory(pConn, static_cast<xcb_window_t>(pWindow->winId()))) {
    szRefusal = "the server cannot read this process's shared memory";
  }
  if (szRefusal != nullptr) {
    qCInfo(lcShm, "present: through Qt (%s)", szRefusal);
    return false;
  }
  qCInfo(lcShm, "present: shared memory");
  const auto window = static_cast<xcb_window_t>(pWindow->winId());
  const xcb_gcontext_t gc = xcb_generate_id(pConn);
  const std::uint32_t nNoExposures = 0;
  xcb_create_gc(pConn, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &nNoExposures);
  m_nGc = gc;
  m_pWindow = pWindow;
  return true;
}

void CShmSurface::Close() noexcept {
  if (m_nGc != 0) {
    if (xcb_connection_t* pConn = Connection()) {
      xcb_free_gc(pConn, m_nGc);
      xcb_flush(pConn);
    }
  }
  m_nGc = 0;
  m_pWindow = nullptr;
}

std::uint32_t* CShmSurface::Allocate(int nWidth, int nHeight) {
  xcb_connection_t* pConn = Connection();
  if (!IsOpen() || pConn == nullptr || m_pBits != nullptr || nWidth <= 0 || nHeight <= 0 ||
      nWidth > kMaxExtentPx || nHeight > kMaxExtentPx) {
    return nullptr;
  }
  const std::size_t nBytes =
      static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight) * sizeof(std::uint32_t);
  const CSegment segment = AttachSegment(pConn, nBytes, true);
  if (segment.pBits == nullptr) {
    return nullptr;
  }
  m_pBits = segment.pBits;
  m_nSeg = segment.seg;
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  return m_pBits;
}

void CShmSurface::Free(std::uint32_t* pBits) {
  if (!Owns(pBits)) {
    return;
  }
  DetachSegment(Connection(), CSegment{m_pBits, m_nSeg});
  m_pBits = nullptr;
  m_nSeg = 0;
  m_nWidth = 0;
  m_nHeight = 0;
}

bool CShmSurface::Put(int nWidth, int nHeight, const gb::RECT& rcHighlight,
                      gb::COLORREF crHighlight) {
  xcb_connection_t* pConn = Connection();
  if (!IsOpen() || pConn == nullptr || m_pBits == nullptr) {
    return false;
  }
  const auto window = static_cast<xcb_window_t>(m_pWindow->winId());
  const int nPutW = std::clamp(nWidth, 0, m_nWidth);
  const int nPutH = std::clamp(nHeight, 0, m_nHeight);
  if (nPutW > 0 && nPutH > 0) {
    xcb_shm_put_image(pConn, window, m_nGc, static_cast<std::uint16_t>(m_nWidth),
                      static_cast<std::uint16_t>(m_nHeight), 0, 0,
                      static_cast<std::uint16_t>(nPutW), static_cast<std::uint16_t>(nPutH), 0, 0,
                      kDepth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, m_nSeg, 0);
  }
  // The highlight is clipped to the window, as a fill through Qt would be.
  const int nLeft = std::max(rcHighlight.left, 0);
  const int nTop = std::max(rcHighlight.top, 0);
  const int nRight = std::min(rcHighlight.right, std::min(m_pWindow->width(), kMaxExtentPx));
  const int nBottom = std::min(rcHighlight.bottom, std::min(m_pWindow->height(), kMaxExtentPx));
  if (nRight > nLeft && nBottom > nTop) {
    const std::uint32_t nPixel = gb::PixelFromColor(crHighlight) & 0xFFFFFFu;
    xcb_change_gc(pConn, m_nGc, XCB_GC_FOREGROUND, &nPixel);
    const xcb_rectangle_t rc{static_cast<std::int16_t>(nLeft), static_cast<std::int16_t>(nTop),
                             static_cast<std::uint16_t>(nRight - nLeft),
                             static_cast<std::uint16_t>(nBottom - nTop)};
    xcb_poly_fill_rectangle(pConn, window, m_nGc, 1, &rc);
  }
  Sync(pConn);
  return true;
}
