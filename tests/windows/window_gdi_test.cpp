// GDI objects: stock objects, system-colour brushes, class backgrounds and
// device contexts.
#include "window_system/gdi.h"

#include <gtest/gtest.h>

#include <set>

#include "win32/constants.h"

namespace tarn {
namespace {

using namespace win32;

TEST(WindowGdi, StockObjectsAreDistinctHandles) {
  Gdi g;
  std::set<uint32_t> seen;
  // Indexes 0 to 19 with a gap at 9 give 19 handles; insert().second turns false as soon as one
  // repeats.
  for (uint32_t i = 0; i <= DC_PEN; ++i) {
    uint32_t h = g.stockObject(i);
    if (i == 9) {
      EXPECT_EQ(h, 0u);  // no stock object has this index
      continue;
    }
    EXPECT_NE(h, 0u) << i;
    EXPECT_TRUE(seen.insert(h).second) << i;
  }
  EXPECT_EQ(g.stockObject(20), 0u);
}

TEST(WindowGdi, BrushesOfStockObjectsAndSystemColours) {
  Gdi g;
  // Two kinds of nothing are kept apart: an empty result means the handle is no brush, while a
  // brush without a colour is valid and paints nothing.
  auto null = g.brush(g.stockObject(NULL_BRUSH));
  ASSERT_TRUE(null);
  EXPECT_FALSE(null->colour);  // paints nothing
  EXPECT_EQ(*g.brush(g.stockObject(WHITE_BRUSH))->colour, QColor(255, 255, 255));
  EXPECT_EQ(*g.brush(g.stockObject(BLACK_BRUSH))->colour, QColor(0, 0, 0));
  EXPECT_EQ(*g.brush(g.systemBrush(COLOR_BTNFACE))->colour, QColor(0xF0, 0xF0, 0xF0));
  EXPECT_FALSE(g.brush(g.stockObject(7)));  // a pen is no brush
  EXPECT_FALSE(g.brush(0));
  EXPECT_FALSE(g.brush(0x1234));
}

TEST(WindowGdi, ClassBackgroundIsAColourPlusOneOrABrush) {
  Gdi g;
  EXPECT_EQ(*g.classBackground(11)->colour, QColor(0xB4, 0xB4, 0xB4));  // COLOR_ACTIVEBORDER + 1
  EXPECT_EQ(*g.classBackground(COLOR_WINDOW + 1)->colour, QColor(255, 255, 255));
  // A brush handle must not be mistaken for a colour plus one, so handles have to stay clear of
  // those small numbers.
  EXPECT_EQ(*g.classBackground(g.stockObject(GRAY_BRUSH))->colour, QColor(0x80, 0x80, 0x80));
  // 0 means no background; adding one is what lets colour index 0 be told from it.
  EXPECT_FALSE(g.classBackground(0));
}

TEST(WindowGdi, DeviceContextsLiveUntilDeleted) {
  Gdi g;
  uint32_t a = g.createContext(), b = g.createContext();
  EXPECT_NE(a, b);
  ASSERT_NE(g.context(a), nullptr);
  EXPECT_EQ(g.context(a)->backgroundMode, OPAQUE);
  // Changed through the returned pointer, the mode of a must leave b at its initial OPAQUE:
  // contexts share no state.
  g.context(a)->backgroundMode = TRANSPARENT;
  EXPECT_EQ(g.context(b)->backgroundMode, OPAQUE);
  g.deleteContext(a);
  EXPECT_EQ(g.context(a), nullptr);
  EXPECT_NE(g.context(b), nullptr);
}

}  // namespace
}  // namespace tarn
