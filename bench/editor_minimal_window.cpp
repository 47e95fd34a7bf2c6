// The mark for the editor's start-up: the least a Qt 6 Widgets program does
// to show a window. It shows an empty top-level window, lets the event loop
// run once, says "shown" on standard output and then waits to be ended.
#include <QApplication>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(738, 413);
  window.setWindowTitle("Minimal");
  window.show();
  QApplication::processEvents();
  std::puts("shown");
  std::fflush(stdout);
  return QApplication::exec();
}
