#pragma once

// The application: prepares COM and the common controls, runs the control
// panel modally and ends the program when it closes.

namespace gbw {

class CMainApp {
public:
  // Runs the whole program; always FALSE (there is no message loop of the
  // application's own after the panel).
  int InitInstance();
};

} // namespace gbw
