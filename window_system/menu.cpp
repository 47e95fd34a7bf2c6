#include "window_system/menu.h"

#include <type_traits>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "win32/constants.h"

namespace tarn {

using namespace win32;

namespace {

// Bounds the recursion in readLevel, since the nesting comes from guest data.
constexpr int kMaxDepth = 16;
// Counts the terminator, so a text may hold at most 255 characters.
constexpr uint32_t kMaxText = 256;

class TemplateReader {
 public:
  TemplateReader(const GuestMemory& memory, uint32_t address, uint32_t size)
      : memory_(memory), address_(address), end_(size) {}

  bool word(uint16_t& out) {
    // Comparing what remains, instead of adding to the position, can't wrap around near the top of
    // the 32-bit range.
    if (at_ > end_ || end_ - at_ < 2) return false;
    out = memory_.read16(address_ + at_);
    at_ += 2;
    return true;
  }
  bool text(QString& out) {
    for (uint32_t n = 0; n < kMaxText; ++n) {
      uint16_t c = 0;
      if (!word(c)) return false;
      if (c == 0) return true;
      out.append(QChar(c));
    }
    return false;
  }

 private:
  const GuestMemory& memory_;
  uint32_t address_;
  uint32_t end_;
  uint32_t at_ = 0;
};

// Reads items until one carries MF_END, which closes this level. A popup's items follow its text
// directly, so the recursion must consume them before the next sibling is read.
bool readLevel(TemplateReader& r, Menu& menu, int depth) {
  if (depth > kMaxDepth) return false;
  for (;;) {
    uint16_t flags = 0;
    if (!r.word(flags)) return false;
    MenuItem item;
    // MF_END belongs to the template's layout, not to the item's state, and is dropped here; the
    // loop still tests it in the local copy.
    item.flags = flags & ~MF_END;
    if (flags & MF_POPUP) {
      if (!r.text(item.text)) return false;
      item.popup = std::make_unique<Menu>();
      if (!readLevel(r, *item.popup, depth + 1)) return false;
    } else {
      uint16_t id = 0;
      if (!r.word(id) || !r.text(item.text)) return false;
      item.id = id;
      // The template has no separate mark for a separator: an item with id 0 and no text is one.
      if (id == 0 && item.text.isEmpty()) item.flags |= MF_SEPARATOR;
    }
    menu.items.push_back(std::move(item));
    if (flags & MF_END) return true;
  }
}

// The items of a menu level into a popup menu or the menu bar; popups below
// go into menus of their own. A check mark shows only in a popup menu: the
// bar's own items never take one.
template <class Into>
void addItems(Menu& menu, Into* into, const std::function<void(uint32_t)>& command) {
  for (MenuItem& item : menu.items) {
    if (item.flags & MF_SEPARATOR) {
      // A separator gets no action, so the item's pointer stays null.
      into->addSeparator();
      continue;
    }
    if (item.popup) {
      QMenu* sub = into->addMenu(item.text);
      addItems(*item.popup, sub, command);
      item.action = sub->menuAction();
    } else {
      item.action = into->addAction(item.text);
      uint32_t id = item.id;
      // The action is also the connection's context object, so the connection ends with it. The id
      // is captured by value and doesn't depend on the tree.
      QObject::connect(item.action, &QAction::triggered, item.action,
                       [command, id] { command(id); });
    }
    item.action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
    if constexpr (std::is_same_v<Into, QMenu>) {
      if (item.flags & MF_CHECKED) {
        item.action->setCheckable(true);
        item.action->setChecked(true);
      }
    }
  }
}

// Searches depth first in menu order and returns the first match. A popup itself can't match, as
// it has no command id.
MenuItem* byCommand(Menu& menu, uint32_t id) {
  for (MenuItem& item : menu.items) {
    if (item.popup) {
      if (MenuItem* found = byCommand(*item.popup, id)) return found;
    } else if (!(item.flags & MF_SEPARATOR) && item.id == id) {
      return &item;
    }
  }
  return nullptr;
}

}  // namespace

std::optional<Menu> parseMenuTemplate(const GuestMemory& memory, uint32_t address, uint32_t size) {
  // A template that runs into unreadable guest memory raises MachineFault, reported like any other
  // damaged template.
  try {
    TemplateReader r(memory, address, size);
    uint16_t version = 0, headerSize = 0;
    if (!r.word(version) || !r.word(headerSize) || version != 0 || headerSize != 0)
      return std::nullopt;
    Menu menu;
    if (!readLevel(r, menu, 0)) return std::nullopt;
    return menu;
  } catch (const MachineFault&) {
    return std::nullopt;
  }
}

void buildMenuBar(Menu& menu, QMenuBar* bar, const std::function<void(uint32_t)>& command) {
  addItems(menu, bar, command);
}

const MenuItem* menuItem(Menu& menu, uint32_t id) { return byCommand(menu, id); }

uint32_t enableMenuItem(Menu& menu, uint32_t item, uint32_t flags) {
  MenuItem* target = nullptr;
  if (flags & MF_BYPOSITION) {
    if (item < menu.items.size()) target = &menu.items[item];
  } else {
    target = byCommand(menu, item);
  }
  if (!target) return 0xFFFFFFFF;
  // Both state bits are replaced together, so flags without either of them enable the item.
  uint32_t previous = target->flags & (MF_GRAYED | MF_DISABLED);
  target->flags =
      (target->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  if (target->action) target->action->setEnabled(!(target->flags & (MF_GRAYED | MF_DISABLED)));
  return previous;
}

}  // namespace tarn
