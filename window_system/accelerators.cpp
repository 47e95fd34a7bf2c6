// Accelerator tables: keys that choose a command, as a menu item would,
// before the key reaches the window with the focus.
#include "window_system/system.h"

#include "win32/constants.h"
#include "win32/errors.h"
#include "window_system/keys.h"

namespace tarn {

using namespace win32;

uint32_t WindowSystem::createAcceleratorTable(std::vector<Accelerator> entries) {
  if (entries.empty()) {
    fail(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The counter rises before use and is not lowered when a table is destroyed, so the first handle
  // is kAcceleratorBase + 4 and a stale one does not come to name a newer table.
  uint32_t h = kAcceleratorBase + 4 * ++acceleratorHandles_;
  accelerators_[h] = std::move(entries);
  return h;
}

bool WindowSystem::destroyAcceleratorTable(uint32_t table) {
  if (accelerators_.erase(table)) return true;
  fail(ERROR_INVALID_HANDLE);
  return false;
}

bool WindowSystem::translateAccelerator(uint32_t hwnd, uint32_t table, const Message& m) {
  auto found = accelerators_.find(table);
  if (found == accelerators_.end()) {
    fail(ERROR_INVALID_HANDLE);
    return false;
  }
  Window* w = window(hwnd);
  if (!w) {
    fail(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  bool keyDown = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
  bool character = m.message == WM_CHAR || m.message == WM_SYSCHAR;
  if (!keyDown && !character) return false;
  const bool shift = keys_.down(vk::SHIFT), control = keys_.down(vk::CONTROL),
             alt = keys_.down(vk::MENU);
  for (const Accelerator& a : found->second) {
    bool virtualKey = a.virt & FVIRTKEY;
    // Virtual-key entries match only key-down messages, the others only character messages; wParam
    // holds the key code or the character accordingly.
    if (virtualKey != keyDown || a.key != m.wParam) continue;
    // Modifiers must agree exactly: an entry with FCONTROL alone does not match Ctrl+Shift.
    // Character entries skip this test.
    if (virtualKey && (bool(a.virt & FSHIFT) != shift || bool(a.virt & FCONTROL) != control ||
                       bool(a.virt & FALT) != alt))
      continue;
    if (w->style & WS_DISABLED) return false;
    // A disabled item's key chooses nothing, and is taken all the same.
    if (w->menu && menus_.count(w->menu)) {
      const MenuItem* item = menuItem(*menus_[w->menu], a.command);
      if (item && (item->flags & (MF_GRAYED | MF_DISABLED))) return true;
    }
    // The 1 in the high word marks an accelerator, where a menu choice has 0. The window's
    // procedure may destroy the table or the window, so neither is used after this call.
    send(hwnd, WM_COMMAND, makeLong(a.command, 1), 0);
    return true;
  }
  return false;
}

}  // namespace tarn
