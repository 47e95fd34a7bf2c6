/*
 * Answers the guest's file-open call: reads its 32-bit record from guest memory, hands the wishes
 * in it to openFileDialog and writes the chosen path back into the guest's buffers. The record and
 * the file buffer are checked before the dialog is shown. Every way out of the call sets the
 * dialog error kept in WindowSystem, which commDlgExtendedError reads afterwards, so a guest that
 * gets 0 can tell a cancel (error 0) from a failure.
 */
#include "comdlg32/comdlg32.h"

#include <QFile>

#include "comdlg32/open_file_record.h"
#include "win32/constants.h"
#include "window_system/dialogs.h"
#include "window_system/system.h"
#include "window_system/text.h"

namespace tarn {

using namespace win32;

namespace {

constexpr uint32_t kMaxFilters = 64;
constexpr uint32_t kMaxText = 0x8000;

uint32_t getOpenFileNameA(LibraryHost& m, const Args& a) {
  WindowSystem& w = WindowSystem::of(m);
  GuestMemory& mem = m.memory();
  uint32_t& error = w.dialogError();
  uint32_t at = a[0];
  if (!mem.readable(at, ofn::kSize)) {
    error = CDERR_INITIALIZATION;
    return 0;
  }
  uint32_t size = mem.read32(at + ofn::structSize);
  // Both sizes pass on the 76-byte check above, because no field beyond those bytes is read here.
  if (size != ofn::kSize && size != ofn::kLongSize) {
    error = CDERR_STRUCTSIZE;
    return 0;
  }
  uint32_t file = mem.read32(at + ofn::file);
  uint32_t maxFile = mem.read32(at + ofn::maxFile);
  // The whole buffer must be writable now, so the path can be stored later without another check.
  if (!file || maxFile == 0 || !mem.writable(file, maxFile)) {
    error = CDERR_INITIALIZATION;
    return 0;
  }
  uint32_t flags = mem.read32(at + ofn::flags);
  OpenFileRequest r;
  uint32_t owner = mem.read32(at + ofn::owner);
  // A handle that names no window means no owner; the call goes on.
  r.owner = w.window(owner) ? owner : 0;
  r.mustExist = flags & OFN_FILEMUSTEXIST;
  r.filterIndex = mem.read32(at + ofn::filterIndex);
  if (uint32_t t = mem.read32(at + ofn::title)) r.title = fromAnsi(mem.cString(t, kMaxText));
  if (uint32_t d = mem.read32(at + ofn::initialDir))
    r.directory = QFile::decodeName(QByteArray::fromStdString(mem.cString(d, kMaxText)));
  r.file = QFile::decodeName(QByteArray::fromStdString(mem.cString(file, maxFile)));
  // The filter: pairs of texts, what is shown and its patterns, ending with an empty text.
  for (uint32_t p = mem.read32(at + ofn::filter), n = 0; p && n < kMaxFilters; ++n) {
    std::string shown = mem.cString(p, kMaxText);
    if (shown.empty()) break;
    // Each step passes a text and its NUL: for "Text", "*.txt" and the empty end, p moves by 5,
    // then by 6, and the next read stops the loop.
    p += static_cast<uint32_t>(shown.size()) + 1;
    std::string patterns = mem.cString(p, kMaxText);
    p += static_cast<uint32_t>(patterns.size()) + 1;
    r.filters.emplace_back(fromAnsi(shown), fromAnsi(patterns));
  }

  std::optional<QString> chosen = openFileDialog(w, r);
  if (!chosen) {
    error = 0;
    return 0;
  }
  std::string path = QFile::encodeName(*chosen).toStdString();
  if (path.size() + 1 > maxFile) {
    // Too small: the size needed in the buffer's first two bytes.
    if (maxFile >= 2)
      mem.write16(file, static_cast<uint16_t>(std::min<size_t>(path.size() + 1, 0xFFFF)));
    error = FNERR_BUFFERTOOSMALL;
    return 0;
  }
  mem.write(file, path.c_str(), static_cast<uint32_t>(path.size() + 1));
  size_t slash = path.rfind('/');
  // For "/home/a/notes.txt" the name begins at 8 and the extension at 14. In "/a.b/c" the last dot
  // is before the name, so the extension offset is 0.
  size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  size_t extensionAt = dot != std::string::npos && dot >= nameAt ? dot + 1 : 0;
  mem.write16(at + ofn::fileOffset, static_cast<uint16_t>(nameAt));
  mem.write16(at + ofn::fileExtension, static_cast<uint16_t>(extensionAt));
  mem.write32(at + ofn::filterIndex, r.filterIndex);
  uint32_t title = mem.read32(at + ofn::fileTitle);
  uint32_t maxTitle = mem.read32(at + ofn::maxFileTitle);
  if (title && maxTitle) {
    // A title too long for its buffer is cut to leave room for the NUL; this is no error.
    std::string name = path.substr(nameAt, maxTitle - 1);
    if (mem.writable(title, static_cast<uint32_t>(name.size() + 1)))
      mem.write(title, name.c_str(), static_cast<uint32_t>(name.size() + 1));
  }
  error = 0;
  return 1;
}

uint32_t commDlgExtendedError(LibraryHost& m, const Args&) { return WindowSystem::of(m).dialogError(); }

#define TARN_EXPORT(name, argc, handler) {name, argc, handler},
constexpr Export kExports[] = {TARN_COMDLG32_EXPORTS(TARN_EXPORT)};
#undef TARN_EXPORT

void start(LibraryHost& m) { WindowSystem::of(m); }

constexpr Library kLibrary{"COMDLG32", kExports, start};

}  // namespace

const Library& comdlg32Library() { return kLibrary; }

}  // namespace tarn
