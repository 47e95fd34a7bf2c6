// Colours from WM_CTLCOLOR*: a label whose parent answers NULL_BRUSH with
// SetBkMode(TRANSPARENT) shows the window's background; read-only and
// writable edits answered by DefWindowProcA get the default colours.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QTest>

#include "window_system/system.h"
#include "tests/support/window_harness.h"

namespace tarn::test {
namespace {

enum Control { kCheck, kKey, kReadOnly, kSave, kGroup, kLabel, kUA, kGo };

const QColor kWindowBackground(0xB4, 0xB4, 0xB4);  // the class brush: COLOR_ACTIVEBORDER + 1
const QColor kFace(0xF0, 0xF0, 0xF0);              // COLOR_BTNFACE
const QColor kWhite(0xFF, 0xFF, 0xFF);             // COLOR_WINDOW

// The colour of the client area at a point inside a control, away from its
// text and border.
QColor at(WindowRun& r, int control, QPoint offset) {
  QWidget* w = r.widget(r.control(control));
  QImage image = r.client()->grab().toImage();
  return image.pixelColor(w->geometry().topLeft() + offset);
}

TEST(WindowPaint, ParentsAnswerSetsTheColoursOfLabelsAndEdits) {
  WindowRun r;
  r.waitFor("READY");
  r.until([&] {
    return r.logged("CTLSTATIC " + r.hex(r.control(kLabel))) &&
           r.logged("CTLSTATIC " + r.hex(r.control(kReadOnly))) &&
           r.logged("CTLEDIT " + r.hex(r.control(kKey)));
  });
  r.then([&] {
    EXPECT_EQ(at(r, kLabel, QPoint(27, 14)), kWindowBackground);  // transparent
    EXPECT_EQ(at(r, kReadOnly, QPoint(640, 8)), kFace);
    EXPECT_EQ(at(r, kKey, QPoint(640, 8)), kWhite);
    r.click(r.widget(r.control(kCheck)));  // the key field becomes read-only
  });
  r.until([&] { return r.logged("CTLSTATIC " + r.hex(r.control(kKey))); });
  r.until([&] { return at(r, kKey, QPoint(640, 8)) == kFace; });
  r.then([&] { r.choose("&File", "&Exit"); });
  EXPECT_EQ(r.run(), 0);
}

}  // namespace
}  // namespace tarn::test
