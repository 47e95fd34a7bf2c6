// The image's own resources: a walk of the PE resource directory that the
// loader mapped at the image base + the resource directory's address.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "vm/guest_memory.h"

namespace tarn {

// A resource name or type: a 16-bit number, or a text compared without
// regard to case, as FindResource does.
struct ResourceName {
  bool isId = true;
  uint16_t id = 0;
  std::u16string text;

  static ResourceName number(uint16_t n) { return {true, n, {}}; }
  // The guest's argument: MAKEINTRESOURCE (below 0x10000), "#123", or a name.
  static ResourceName fromGuest(const GuestMemory& memory, uint32_t argument);
};

struct ResourceData {
  uint32_t address;  // guest address of the bytes
  uint32_t size;
};

inline constexpr uint16_t kMenuResource = 4;

// Finds a resource of the image by type and name, taking its first language.
// nullopt when the image has none, or the directory is damaged (an entry
// outside the resource section). `error` receives the Win32 code.
std::optional<ResourceData> findResource(const GuestMemory& memory, const ResourceName& type,
                                         const ResourceName& name, uint32_t& error);

}  // namespace tarn
