#include "bench_support.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

namespace {

std::vector<std::function<void()>>& Cleanups() {
  static std::vector<std::function<void()>> s_cleanups;
  return s_cleanups;
}

} // namespace

void AddCleanup(std::function<void()> fn) {
  Cleanups().push_back(std::move(fn));
}

void RunCleanups() {
  auto& cleanups = Cleanups();
  while (!cleanups.empty()) {
    auto fn = std::move(cleanups.back());
    cleanups.pop_back();
    fn();
  }
}

std::string MakeTempDir() {
  std::string strTemplate = (std::filesystem::temp_directory_path() / "gb-bench-XXXXXX").string();
  if (mkdtemp(strTemplate.data()) == nullptr) {
    return {};
  }
  AddCleanup([strTemplate] {
    std::error_code ec;
    std::filesystem::remove_all(strTemplate, ec);
  });
  return strTemplate;
}

bool WaitExposed(QWidget& window) {
  const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < tEnd) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (window.windowHandle() != nullptr && window.windowHandle()->isExposed()) {
      QCoreApplication::processEvents();
      return true;
    }
  }
  return false;
}
