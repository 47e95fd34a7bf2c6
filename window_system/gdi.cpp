/*
 * Maps handles to brushes and device contexts. Stock and system-colour brushes are not stored:
 * their handle is a base plus four times the index, and brush() works the index out again, so they
 * need no release. Device contexts are entries in contexts_ and last from createContext to
 * deleteContext.
 */
#include "window_system/gdi.h"

namespace tarn {

namespace {

// Handles: stock objects, system-colour brushes and device contexts each
// live in a range of their own, apart from guest addresses and windows.
constexpr uint32_t kStockBase = 0x40000000;
constexpr uint32_t kStockCount = 20;
constexpr uint32_t kSystemBrushBase = 0x40100000;
constexpr uint32_t kSystemColours = 31;
constexpr uint32_t kContextBase = 0x41000000;

constexpr uint32_t kColours[kSystemColours] = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
};

// Stock brushes by index (WHITE_BRUSH .. NULL_BRUSH; DC_BRUSH is white).
std::optional<Brush> stockBrush(uint32_t index) {
  switch (index) {
    case 0:
      return Brush{QColor(0xFF, 0xFF, 0xFF)};
    case 1:
      return Brush{QColor(0xC0, 0xC0, 0xC0)};
    case 2:
      return Brush{QColor(0x80, 0x80, 0x80)};
    case 3:
      return Brush{QColor(0x40, 0x40, 0x40)};
    case 4:
      return Brush{QColor(0, 0, 0)};
    case 5:
      // A brush that paints nothing, unlike the nullopt below, which means no brush at all;
      // paintControl falls back to default colours only for the latter.
      return Brush{std::nullopt};
    case 18:
      return Brush{QColor(0xFF, 0xFF, 0xFF)};
    default:
      return std::nullopt;
  }
}

}  // namespace

QColor systemColour(uint32_t index) {
  if (index >= kSystemColours) return QColor(0, 0, 0);
  // Entries are 0xRRGGBB: 0x0078D7 gives red 0, green 0x78 and blue 0xD7.
  uint32_t c = kColours[index];
  return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

uint32_t Gdi::stockObject(uint32_t index) const {
  // Index 18 gives 0x40000048. An index can have a handle here and still be no brush for
  // stockBrush.
  return index < kStockCount && index != 9 ? kStockBase + 4 * index : 0;
}

uint32_t Gdi::systemBrush(uint32_t colour) const {
  return colour < kSystemColours ? kSystemBrushBase + 4 * colour : 0;
}

std::optional<Brush> Gdi::brush(uint32_t handle) const {
  if (handle >= kStockBase && handle < kStockBase + 4 * kStockCount && handle % 4 == 0)
    return stockBrush((handle - kStockBase) / 4);
  if (handle >= kSystemBrushBase && handle < kSystemBrushBase + 4 * kSystemColours &&
      handle % 4 == 0)
    return Brush{systemColour((handle - kSystemBrushBase) / 4)};
  return std::nullopt;
}

std::optional<Brush> Gdi::classBackground(uint32_t value) const {
  // 6 means system colour 5. Such small values cannot be mistaken for handles, which start at
  // 0x40000000; 0 yields nullopt.
  if (value >= 1 && value <= kSystemColours) return Brush{systemColour(value - 1)};
  return brush(value);
}

uint32_t Gdi::createContext() {
  // The first handle is 0x41000004; the mask keeps the range bounded, so numbers come round again
  // after 0x100000 calls.
  uint32_t h = kContextBase + 4 * (++nextContext_ & 0xFFFFF);
  contexts_[h] = DeviceContext{};
  return h;
}

// The pointer stays valid while other contexts come and go, until this one is deleted.
DeviceContext* Gdi::context(uint32_t handle) {
  auto it = contexts_.find(handle);
  return it == contexts_.end() ? nullptr : &it->second;
}

}  // namespace tarn
