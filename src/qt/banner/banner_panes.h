#pragma once

// The control panel's two banner panes. Each pane first shows its built-in
// page from the program's own resources, then tries the remote banner page
// once and falls back to the built-in page for good when that fails. The
// panes look like part of the panel: no border, no scroll bars, no margins,
// no context menu, no browser shortcuts.
//
// Three implementations share this header, chosen by the build: the
// program's own, which keeps the panes in a helper process (the program never
// loads the browser engine; see banner_panes_helper.cpp), the helper's, over
// the web engine, and one that leaves both places empty.

#include <memory>

#include <QRect>
#include <QString>

class QWidget;

// Called in main() before QApplication exists: registers the res: scheme,
// and passes --no-sandbox to the engine only when the effective uid is 0.
void PrepareBannerEngine();

class CBannerPanes {
public:
  // The panel is the panes' parent and outlives this object's use.
  explicit CBannerPanes(QWidget* pPanel);
  // Each pane in a parent of its own (the helper's two windows); the places
  // given to InitBanners are then in each parent's own pixels.
  CBannerPanes(QWidget* pTopParent, QWidget* pBottomParent);
  ~CBannerPanes();
  CBannerPanes(const CBannerPanes&) = delete;
  CBannerPanes& operator=(const CBannerPanes&) = delete;

  // rcTop / rcBottom: the two places in the panel's client pixels. The top
  // pane becomes 400 x 40 px at rcTop's top-left; the bottom pane takes
  // rcBottom. The engine starts only after the panel's first picture, so
  // the panes never delay it; both panes then load their built-in pages.
  void InitBanners(const QRect& rcTop, const QRect& rcBottom);
  // Disconnects both panes' events (bottom first); the panes keep their
  // last pictures until the panel goes.
  void CloseBanners();

  // The program whose res: pages the panes show; the running program
  // unless set (the helper shows the panel's). Set before InitBanners.
  void SetProgramPath(const QString& path);

  // A remote navigation still unfinished after this long counts as failed.
  // Set before InitBanners; the default is 15 s.
  void SetRemoteTimeoutMs(int nTimeoutMs);

  // Whether the panes try their remote pages after the built-in ones
  // ([Banner] Remote of the settings); off, they keep the built-in pages and
  // never contact the banner server. Set before InitBanners; the default is on.
  void SetRemotePages(bool bRemote);

  // Navigation state of each pane (0, 1 or 3) and the pane widgets (null
  // while the panes are not created, and always in the build without them).
  [[nodiscard]] int TopState() const;
  [[nodiscard]] int BottomState() const;
  [[nodiscard]] QWidget* TopPane() const;
  [[nodiscard]] QWidget* BottomPane() const;

  class CImpl;

private:
  std::unique_ptr<CImpl> m_pImpl;
};
