#include "xvfb_server.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

CXvfbServer::~CXvfbServer() {
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
  }
}

std::string CXvfbServer::Start(int nWidth, int nHeight) {
  int fds[2] = {-1, -1};
  if (pipe(fds) != 0) {
    return {};
  }
  const std::string strFd = std::to_string(fds[1]);
  const std::string strScreen = std::to_string(nWidth) + "x" + std::to_string(nHeight) + "x24";
  m_pid = fork();
  if (m_pid == 0) {
    close(fds[0]);
    // The server's chatter goes nowhere; only descriptor calls after fork.
    const int nNull = open("/dev/null", O_WRONLY);
    if (nNull >= 0) {
      dup2(nNull, STDOUT_FILENO);
      dup2(nNull, STDERR_FILENO);
      close(nNull);
    }
    execlp("Xvfb", "Xvfb", "-displayfd", strFd.c_str(), "-screen", "0", strScreen.c_str(),
           "-nolisten", "tcp", "-noreset", "-br", "-dpi", "96", "+extension", "MIT-SHM",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  if (m_pid < 0) {
    close(fds[0]);
    return {};
  }
  std::string strNumber;
  char c = 0;
  while (read(fds[0], &c, 1) == 1 && c != '\n') {
    strNumber += c;
  }
  close(fds[0]);
  return strNumber.empty() ? std::string() : ":" + strNumber;
}
