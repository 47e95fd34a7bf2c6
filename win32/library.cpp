/*
 * Gives host functions addresses in the guest's address space and turns such an address back into
 * the export behind it. No address is stored: it is computed from the library's position in the
 * list and the export's position in its table, so both directions must use the same arithmetic.
 */
#include "win32/library.h"

#include <cctype>
#include <string>

#include "vm/image_layout.h"

namespace tarn {

namespace {
constexpr uint32_t kModuleStride = 0x10000;
constexpr uint32_t kFirstFunction = 0x10;

std::string folded(std::string_view s) {
  std::string out;
  for (char c : s) out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  // "kernel32.dll" and "KERNEL32" both fold to "KERNEL32"; a bare ".dll" is kept whole.
  if (out.size() > 4 && out.compare(out.size() - 4, 4, ".DLL") == 0) out.resize(out.size() - 4);
  return out;
}

uint32_t moduleAddress(size_t index) {
  return layout::kHostFunctions + static_cast<uint32_t>(index + 1) * kModuleStride;
}
}  // namespace

void HostLibraries::replace(const Library& library) {
  for (const Library*& lib : libraries_) {
    // The slot keeps its index, so module handles already given out stay valid. The name must
    // match exactly here, unlike in module().
    if (std::string_view(lib->name) == library.name) lib = &library;
  }
}

uint32_t HostLibraries::module(std::string_view name) const {
  std::string wanted = folded(name);
  for (size_t i = 0; i < libraries_.size(); ++i) {
    if (folded(libraries_[i]->name) == wanted) return moduleAddress(i);
  }
  return 0;
}

const Library* HostLibraries::library(uint32_t module) const {
  if (module < layout::kHostFunctions || module >= layout::kHostFunctionsEnd) return nullptr;
  // This tests the absolute address, so it relies on layout::kHostFunctions being a multiple of
  // 0x10000 itself.
  if (module % kModuleStride) return nullptr;
  uint32_t index = (module - layout::kHostFunctions) / kModuleStride;
  if (index == 0 || index > libraries_.size()) return nullptr;
  return libraries_[index - 1];
}

uint32_t HostLibraries::function(uint32_t module, std::string_view name) const {
  const Library* lib = library(module);
  if (!lib) return 0;
  for (size_t i = 0; i < lib->exports.size(); ++i) {
    // The third export (i = 2) sits at module + 0x18; resolve() undoes this as (0x18 - 0x10) / 4 =
    // 2.
    if (name == lib->exports[i].name) return module + kFirstFunction + static_cast<uint32_t>(4 * i);
  }
  return 0;
}

const Export* HostLibraries::resolve(uint32_t address) const {
  uint32_t offset = address % kModuleStride;
  const Library* lib = library(address - offset);
  if (!lib || offset < kFirstFunction || offset % 4) return nullptr;
  uint32_t index = (offset - kFirstFunction) / 4;
  return index < lib->exports.size() ? &lib->exports[index] : nullptr;
}

}  // namespace tarn
