// The guest's OPENFILENAMEA record: 76 bytes, or 88 with the later fields.
#pragma once

#include <cstdint>

namespace tarn::ofn {

constexpr uint32_t structSize = 0, owner = 4, instance = 8, filter = 12, customFilter = 16,
                   maxCustomFilter = 20, filterIndex = 24, file = 28, maxFile = 32,
                   fileTitle = 36, maxFileTitle = 40, initialDir = 44, title = 48, flags = 52,
                   fileOffset = 56, fileExtension = 58, defaultExtension = 60, customData = 64,
                   hook = 68, templateName = 72, flagsEx = 84;
constexpr uint32_t kSize = 76, kLongSize = 88;

}  // namespace tarn::ofn
