#include <gtest/gtest.h>

#include <QApplication>

// Widget tests need an application object; the offscreen platform needs no
// display. The panel's texts are Chinese (the program's own language) unless
// a test chooses English: the user-interface language is Chinese whatever
// the machine's, and the other locale categories stay the machine's.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (const QByteArray lcAll = qgetenv("LC_ALL"); !lcAll.isEmpty()) {
    qputenv("LANG", lcAll);
  }
  qunsetenv("LC_ALL");
  qunsetenv("LANGUAGE");
  qputenv("LC_MESSAGES", "zh_CN.UTF-8");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
