// The mark for the editor's start-up: the least a Qt 6 Widgets program does
// to show a window. It shows an empty top-level window, lets the event loop
// run once, says "shown" on standard output and then waits to be ended.
// With the argument "text" the window holds one line edit of eight
// characters: the least a window that shows text does (its fonts found and
// loaded).
#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(738, 413);
  window.setWindowTitle("Minimal");
  std::unique_ptr<QLineEdit> line;  // goes before the window it is a child of
  if (argc > 1 && std::strcmp(argv[1], "text") == 0) {
    line = std::make_unique<QLineEdit>("00000000", &window);
    line->setGeometry(10, 10, 120, 24);
  }
  window.show();
  QApplication::processEvents();
  std::puts("shown");
  std::fflush(stdout);
  return QApplication::exec();
}
