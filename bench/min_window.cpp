// The start-up reference: the smallest Qt Widgets program that shows one
// window, a plain gray 480 x 320 at the screen's top-left corner.

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(127, 127, 127));
  window.setPalette(palette);
  window.setAutoFillBackground(true);
  window.setGeometry(0, 0, 480, 320);
  window.show();
  return QApplication::exec();
}
