// What a label with an ellipsis style shows of a text too long for it: the
// end cut, or for a path the middle of its folder, its file name whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>

#include "win32/constants.h"
#include "window_system/widgets.h"

namespace tarn {
namespace {

using namespace win32;

TEST(LabelEllipsis, PathKeepsItsNameAndEndsAreCut) {
  QFontMetrics fm(QApplication::font());
  const QString path = "/home/technician/production/batch 2027-01/units/unit 0042.hex";
  const int full = fm.horizontalAdvance(path);
  EXPECT_EQ(elided(fm, path, full, SS_PATHELLIPSIS), path);  // it fits
  const int width = full * 2 / 3;
  QString shown = elided(fm, path, width, SS_PATHELLIPSIS);
  EXPECT_LE(fm.horizontalAdvance(shown), width);
  EXPECT_TRUE(shown.endsWith("/unit 0042.hex")) << shown.toStdString();
  EXPECT_TRUE(shown.startsWith("/home/")) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();  // the ellipsis
  // The same text with SS_ENDELLIPSIS loses its end, the name with it.
  QString cut = elided(fm, path, width, SS_ENDELLIPSIS);
  EXPECT_LE(fm.horizontalAdvance(cut), width);
  EXPECT_TRUE(cut.startsWith("/home/technician")) << cut.toStdString();
  EXPECT_FALSE(cut.endsWith(".hex")) << cut.toStdString();
  // A name alone too long for the room: its end goes.
  const int nameOnly = fm.horizontalAdvance("unit 0042");
  QString name = elided(fm, path, nameOnly, SS_PATHELLIPSIS);
  EXPECT_LE(fm.horizontalAdvance(name), nameOnly);
  EXPECT_TRUE(name.startsWith("/unit")) << name.toStdString();
  // Windows paths keep their name too.
  QString windows = elided(fm, "C:\\\\Users\\\\tech\\\\Documents\\\\batch\\\\unit 0042.hex",
                           fm.horizontalAdvance("C:\\\\Users\\\\unit 0042.hex"), SS_PATHELLIPSIS);
  EXPECT_TRUE(windows.endsWith("\\\\unit 0042.hex")) << windows.toStdString();
}

}  // namespace
}  // namespace tarn
