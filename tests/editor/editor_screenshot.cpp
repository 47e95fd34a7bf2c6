// editor_screenshot IMAGE.hex OUT.png: runs the editor under Qt's offscreen
// platform, opens IMAGE.hex through the File menu and its dialog, and writes
// a picture of the window to OUT.png (scripts/screenshot.sh).
#include <stdlib.h>

#include <QApplication>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <string>

#include "tests/editor/editor_driver.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: editor_screenshot IMAGE.hex OUT.png\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  tarn::test::Editor e;
  bool saved = false;
  e.ready();
  e.open(argv[1]);
  e.until([&] { return e.editing(); });
  e.settle(20);
  e.then([&] { saved = e.run().frame()->grab().save(QString::fromLocal8Bit(argv[2]), "PNG"); });
  e.end();
  if (!saved) std::fprintf(stderr, "editor_screenshot: cannot write %s\n", argv[2]);
  return saved ? 0 : 1;
}
