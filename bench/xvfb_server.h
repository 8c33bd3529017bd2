#pragma once

#include <string>
#include <sys/types.h>

// A private X server for the benchmarks that need one: Xvfb picks a free
// display number itself and writes it to a pipe (-displayfd), so parallel
// runs never collide. The root window is black and MIT-SHM is on, as on a
// desktop.
class CXvfbServer {
public:
  CXvfbServer() = default;
  CXvfbServer(const CXvfbServer&) = delete;
  CXvfbServer& operator=(const CXvfbServer&) = delete;
  ~CXvfbServer();

  // Starts the server with one screen of nWidth x nHeight x 24 and returns
  // its display name (":N"), or an empty string when it did not start.
  std::string Start(int nWidth, int nHeight);

private:
  pid_t m_pid = -1;
};
