// Menus: the tree that a menu template in the image's resources describes,
// the Qt menu bar shown for it, and the enabling of its items.
#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "vm/guest_memory.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace tarn {

struct Menu;

struct MenuItem {
  uint32_t flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR
  uint32_t id = 0;
  QString text;  // "&" marks the mnemonic, "\t" starts the shortcut text
  std::unique_ptr<Menu> popup;
  QPointer<QAction> action;  // while a menu bar shows the item
};

struct Menu {
  std::vector<MenuItem> items;
};

// Reads a standard menu template (header version 0): pop-ups, items and
// separators with their flags and 16-bit texts. nullopt when the template
// is damaged or of another kind; every read stays inside [address, size).
std::optional<Menu> parseMenuTemplate(const GuestMemory& memory, uint32_t address, uint32_t size);

// Fills a menu bar with the menu's items; a chosen item calls `command`.
void buildMenuBar(Menu& menu, QMenuBar* bar, const std::function<void(uint32_t id)>& command);

// EnableMenuItem on the tree (and its menu bar when shown): the item by
// command id (searched through the pop-ups) or, with MF_BYPOSITION, by its
// position in the top level. Returns the previous MF_GRAYED | MF_DISABLED
// state, or 0xFFFFFFFF when there is no such item.
uint32_t enableMenuItem(Menu& menu, uint32_t item, uint32_t flags);

// The item of that command id in the tree, its pop-ups searched; nullptr
// when there is none.
const MenuItem* menuItem(Menu& menu, uint32_t id);

}  // namespace tarn
