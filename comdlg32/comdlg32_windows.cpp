// COMDLG32 on Windows: the system's own file-open dialog for the guest's
// 32-bit OPENFILENAMEA, through the bridge (window_system/bridge.h). The
// texts and the file buffers stay in guest memory; only the record is
// translated, there and back.
#include <windows.h>
#include <commdlg.h>
#include <cderr.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "comdlg32/comdlg32.h"
#include "comdlg32/open_file_record.h"
#include "window_system/bridge.h"

namespace tarn {

namespace {

constexpr uint32_t kMaxFilterBytes = 0x10000;
// The guest's hooks and templates are guest code and resources the system
// cannot reach: the dialog goes without them.
constexpr DWORD kGuestOnly = OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE;

// A filter list: pairs of texts ending with an empty one, all readable.
const char* filterList(Bridge& b, uint32_t at, bool& ok) {
  ok = true;
  // No list is a valid answer, so callers must test ok and not the pointer.
  if (!at) return nullptr;
  GuestMemory& m = b.host().memory();
  const uint8_t* p = m.base() + at;
  // The search ends with the readable memory or after 65536 bytes, whichever is first; a list with
  // no end by then is refused.
  uint32_t room = std::min(m.readableBytes(at), kMaxFilterBytes);
  // Written as n + 1 < room so that a room of 0 ends the loop at once, where room - 1 would wrap
  // around.
  for (uint32_t n = 0; n + 1 < room; ++n) {
    if (p[n] == 0 && p[n + 1] == 0) return reinterpret_cast<const char*>(p);
  }
  ok = false;
  return nullptr;
}

// Where a dialog given no folder starts, as COMDLG32 over Qt chooses it too:
// the current folder when it holds a file of the first filter's patterns,
// else the user's documents. (The system itself would take the current
// folder when any filter matched there, "All files" too: the install
// folder, where the Start menu starts the editor.) Empty: the system's
// choice.
std::string startingFolder(const char* filter) {
  if (filter && *filter) {
    std::string patterns = filter + std::strlen(filter) + 1;
    for (size_t from = 0; from < patterns.size();) {
      size_t end = patterns.find(';', from);
      if (end == std::string::npos) end = patterns.size();
      WIN32_FIND_DATAA found;
      HANDLE h = FindFirstFileA(patterns.substr(from, end - from).c_str(), &found);
      if (h != INVALID_HANDLE_VALUE) {
        FindClose(h);
        return {};
      }
      from = end + 1;
    }
  }
  char documents[MAX_PATH];
  if (SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents) != S_OK)
    return {};
  return documents;
}

uint32_t getOpenFileNameA(LibraryHost& host, const Args& a) {
  Bridge& b = Bridge::of(host);
  GuestMemory& m = host.memory();
  b.ownDialogError() = true;
  uint32_t& error = b.dialogError();
  uint32_t at = a[0];
  if (!m.readable(at, ofn::kSize)) {
    error = CDERR_INITIALIZATION;
    return 0;
  }
  uint32_t size = m.read32(at + ofn::structSize);
  if ((size != ofn::kSize && size != ofn::kLongSize) || !m.readable(at, size)) {
    error = CDERR_STRUCTSIZE;
    return 0;
  }
  auto field = [&](uint32_t offset) { return m.read32(at + offset); };
  OPENFILENAMEA r{};
  r.lStructSize = sizeof r;
  r.hwndOwner = Bridge::window(field(ofn::owner));
  r.hInstance = Bridge::instance();
  bool filterOk, dirOk, titleOk, extOk;
  r.lpstrFilter = filterList(b, field(ofn::filter), filterOk);
  r.lpstrInitialDir = b.text(field(ofn::initialDir), dirOk);
  r.lpstrTitle = b.text(field(ofn::title), titleOk);
  r.lpstrDefExt = b.text(field(ofn::defaultExtension), extOk);
  r.nFilterIndex = field(ofn::filterIndex);
  r.nMaxFile = field(ofn::maxFile);
  r.lpstrFile = r.nMaxFile ? static_cast<char*>(b.writable(field(ofn::file), r.nMaxFile)) : nullptr;
  if (uint32_t custom = field(ofn::customFilter)) {
    r.nMaxCustFilter = field(ofn::maxCustomFilter);
    r.lpstrCustomFilter = static_cast<char*>(b.writable(custom, r.nMaxCustFilter));
    if (!r.lpstrCustomFilter) filterOk = false;
  }
  if (uint32_t title = field(ofn::fileTitle)) {
    r.nMaxFileTitle = field(ofn::maxFileTitle);
    r.lpstrFileTitle = static_cast<char*>(b.writable(title, r.nMaxFileTitle));
    if (!r.lpstrFileTitle) titleOk = false;
  }
  if (!r.lpstrFile || !filterOk || !dirOk || !titleOk || !extOk) {
    error = CDERR_INITIALIZATION;
    return 0;
  }
  std::string folder;
  if (!r.lpstrInitialDir && !std::strpbrk(r.lpstrFile, "\\/")) {
    folder = startingFolder(r.lpstrFilter);
    if (!folder.empty()) r.lpstrInitialDir = folder.c_str();
  }
  r.Flags = field(ofn::flags) & ~kGuestOnly;
  r.lCustData = field(ofn::customData);
  if (size == ofn::kLongSize) r.FlagsEx = field(ofn::flagsEx);

  b.ownDialogError() = false;
  BOOL chosen = GetOpenFileNameA(&r);
  m.write32(at + ofn::flags, (field(ofn::flags) & kGuestOnly) | (r.Flags & ~kGuestOnly));
  m.write32(at + ofn::filterIndex, r.nFilterIndex);
  if (chosen) {
    m.write16(at + ofn::fileOffset, r.nFileOffset);
    m.write16(at + ofn::fileExtension, r.nFileExtension);
  }
  return chosen ? 1 : 0;
}

uint32_t commDlgExtendedError(LibraryHost& host, const Args&) {
  Bridge& b = Bridge::of(host);
  return b.ownDialogError() ? b.dialogError() : CommDlgExtendedError();
}

#define TARN_EXPORT(name, argc, handler) {name, argc, settled<handler>},
constexpr Export kExports[] = {TARN_COMDLG32_EXPORTS(TARN_EXPORT)};
#undef TARN_EXPORT

void start(LibraryHost& host) { Bridge::of(host); }

constexpr Library kLibrary{"COMDLG32", kExports, start};

}  // namespace

const Library& comdlg32Library() { return kLibrary; }

}  // namespace tarn
