#pragma once

#include <QApplication>

// The application: prepares the platform, runs the control panel, and
// ends the program when the panel closes. Termination signals (SIGTERM,
// SIGINT, SIGHUP) close the panel the way its Close button does, so the
// settings are saved; SIGPIPE ends nothing (a broken connection fails
// its write instead).
class CMainApp {
public:
  // Sets what must be set before the Qt application object exists: physical
  // pixels (no high-DPI scaling) and, in a Wayland session, the X11
  // platform, which gives the global coordinates the test window needs.
  static void PreparePlatform();

  // Qt's own translations for the panel's language (Simplified Chinese), so
  // that the standard dialogs (the colour chooser) speak it too. Without
  // the translation files they stay in English.
  static void LoadTranslations();
  // Qt's own translations on (the panel in Chinese) or off (in English).
  static void UseTranslations(bool bChinese);

  // Runs the panel; returns the program's exit code.
  int Run();
};

// The application object of the program. No exception may leave an event
// handler into Qt's event loop, which cannot pass one on: an exception
// thrown while an event is delivered ends that event's handling (it counts
// as not handled) and the program goes on, so a close still saves.
class CGuardedApplication : public QApplication {
public:
  CGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* pReceiver, QEvent* pEvent) override;
};
