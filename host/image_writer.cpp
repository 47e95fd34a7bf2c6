// The native part of SAVE: writes the running system as a new image file.
//
// The Forth part has already taken the file name (a counted string at HERE),
// raised the generation counter and stored HERE and VOC-LINK in the boot
// table. This part writes the headers and import area copied from the
// running image's own file (from where the image begins in it: a program
// that carries the image appended holds it behind its own code), with the
// shape fields set (the size of .text as it runs among them), then the memory from the origin to HERE rounded up
// to 512 bytes.
//
// The image goes to a new file that takes the place of the named one only
// when all of it is written and on the disk (Kernel32::beginReplacement), so
// that a failure never leaves a damaged image that looks saved, nor costs an
// image that was there before. Every call is checked: when anything fails,
// the new file is removed, an existing file stays as it was, the name is put
// back at HERE and SAVE reports error 9. A device named as the output is
// written directly and nothing is removed.
#include "host/process.h"
#include "vm/image_layout.h"
#include "vm/pe_format.h"
#include "win32/constants.h"
#include "win32/errors.h"

namespace tarn {

namespace {
constexpr uint32_t kRead = 0;
constexpr uint32_t kRecordOffset = 0x110;  // scratch re-open record, above the path at HERE
}  // namespace

bool Process::saveImage() {
  using namespace layout;
  uint32_t here = memory().read32(machine_.userPointer() + user::dp);
  uint8_t length = memory().read8(here);
  std::vector<uint8_t> word = memory().bytes(here, length + 1u);
  std::string name(word.begin() + 1, word.end());
  uint32_t padded = pe::paddedEnd(here);
  uint32_t record = here + kRecordOffset;

  // The name, the path, the record and the header copy all lie in the free
  // space above HERE, which must hold them before anything is written.
  if (!memory().writable(here, padded - here + kHeaderTemplateBytes)) return false;
  memory().write8(here + 1 + length, 0);
  uint32_t out = kernel32_.beginReplacement(name);
  if (out == win32::INVALID_HANDLE_VALUE) return false;

  bool open = true;
  auto failed = [&] {
    if (open) kernel32_.closeHandle(out);  // discards the new file
    memory().write(here, word.data(), static_cast<uint32_t>(word.size()));
    return false;
  };

  uint32_t pathLength = kernel32_.getModuleFileName(0, here, 260);
  uint32_t exe = pathLength ? kernel32_.openFile(memory().cString(here, 260), record, kRead)
                            : win32::HFILE_ERROR;
  if (exe == win32::HFILE_ERROR) return failed();
  std::vector<uint8_t> zeros(padded - here, 0);
  memory().write(here, zeros.data(), static_cast<uint32_t>(zeros.size()));
  uint64_t start = options_.imageSpan.offset;
  uint32_t high = static_cast<uint32_t>(start >> 32);
  bool there = start == 0 ||
               (kernel32_.setFilePointer(exe, static_cast<uint32_t>(start), &high, 0) ==
                    static_cast<uint32_t>(start) &&
                high == static_cast<uint32_t>(start >> 32));
  uint32_t got = 0;
  bool read = there && kernel32_.readFile(exe, padded, kHeaderTemplateBytes, got);
  kernel32_.closeHandle(exe);
  if (!read || got != kHeaderTemplateBytes) return failed();

  std::vector<uint8_t> header = memory().bytes(padded, kHeaderTemplateBytes);
  pe::ImageShape shape;
  shape.here = here;
  shape.resourceAddress = memory().read32(kOrigin + origin::resourceAddress);
  shape.resourceLength = memory().read32(kOrigin + origin::resourceLength);
  shape.subsystem = memory().read8(kOrigin + origin::subsystem);
  shape.codeSize = memory().read32(kCodeSizeField);
  pe::setShape(header, shape);
  memory().write(padded, header.data(), kHeaderTemplateBytes);

  uint32_t put = 0;
  if (!kernel32_.writeFile(out, padded, kHeaderTemplateBytes, put) || put != kHeaderTemplateBytes)
    return failed();
  uint32_t body = padded - kOrigin;
  if (!kernel32_.writeFile(out, kOrigin, body, put) || put != body) return failed();
  open = false;
  if (!kernel32_.commitReplacement(out)) return failed();
  return true;
}

}  // namespace tarn
