#pragma once

// The application: prepares the platform, runs the control panel, and
// ends the program when the panel closes. Termination signals (SIGTERM,
// SIGINT, SIGHUP) close the panel the way its Close button does, so the
// settings are saved.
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

  // Runs the panel; returns the program's exit code.
  int Run();
};
