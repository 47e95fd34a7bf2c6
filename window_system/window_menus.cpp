// The menus of windows: LoadMenuA from the image's own resources, and
// EnableMenuItemA on the menu bar Qt shows.
#include "window_system/system.h"

#include "vm/image_layout.h"
#include "vm/machine_fault.h"
#include "win32/constants.h"
#include "win32/errors.h"
#include "window_system/menu.h"
#include "window_system/resources.h"

namespace tarn {

using namespace win32;

uint32_t WindowSystem::loadMenu(uint32_t module, uint32_t name) {
  // Menus come only from the program's own image, so another module handle fails before guest
  // memory is read.
  if (module != layout::kImageBase) {
    fail(ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
  }
  GuestMemory& mem = host_.memory();
  ResourceName resource;
  try {
    // A name pointer the guest cannot read raises a MachineFault, which ends here as an error code
    // instead of leaving the call.
    resource = ResourceName::fromGuest(mem, name);
  } catch (const MachineFault&) {
    fail(ERROR_NOACCESS);
    return 0;
  }
  uint32_t error = 0;
  auto data = findResource(mem, ResourceName::number(kMenuResource), resource, error);
  if (!data) {
    fail(error);
    return 0;
  }
  auto menu = parseMenuTemplate(mem, data->address, data->size);
  if (!menu) {
    fail(ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
  }
  // The counter rises first, so handles run kMenuBase + 4, kMenuBase + 8 and so on.
  uint32_t h = kMenuBase + 4 * ++menuHandles_;
  menus_[h] = std::make_unique<Menu>(std::move(*menu));
  return h;
}

uint32_t WindowSystem::enableMenuItem(uint32_t menu, uint32_t item, uint32_t flags) {
  auto it = menus_.find(menu);
  if (it == menus_.end()) {
    fail(ERROR_INVALID_MENU_HANDLE);
    return 0xFFFFFFFF;
  }
  uint32_t previous = 0;
  // The tarn:: is needed, as the member of the same name would hide the free function.
  withQt([&] { previous = tarn::enableMenuItem(*it->second, item, flags); });
  return previous;
}

}  // namespace tarn
