#include "kernel32/kernel32.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "win32/constants.h"
#include "win32/errors.h"
#include "vm/image_layout.h"

namespace tarn {

using namespace win32;

namespace {

bool sameName(const std::string& a, const char* b) {
  return strcasecmp(a.c_str(), b) == 0;
}

}  // namespace

Kernel32::Kernel32(GuestMemory& memory, const HostLibraries& libraries, ProcessStreams streams)
    : memory_(memory), libraries_(libraries), streams_(std::move(streams)) {
  const int fds[3] = {streams_.in, streams_.out, streams_.err};
  for (int i = 0; i < 3; ++i) {
    struct stat st;
    if (fds[i] < 0 || fstat(fds[i], &st) != 0) continue;
    Kind kind = Kind::other;
    if (S_ISREG(st.st_mode)) {
      kind = Kind::file;
    } else if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
      kind = Kind::pipe;
    } else if (isatty(fds[i])) {
      kind = Kind::terminal;
    }
    stdHandles_[i] = add({fds[i], kind, false});
    if (i == 0) bufferIn_ = kind == Kind::file || kind == Kind::pipe;
    if (i == 1) bufferOut_ = kind != Kind::terminal;
  }
}

Kernel32::~Kernel32() {
  flush();
  // Replacements never committed leave no temporary file behind.
  for (auto& [value, r] : replacements_) {
    abandonReplacement(streams_.files, r.file);
    handles_.erase(value);
  }
  for (auto& [value, h] : handles_) {
    if (h.owned && h.fd >= 0) streams_.files.close(h.fd);
  }
}

void Kernel32::setProcess(std::string modulePath, const std::string& commandLine,
                          bool consoleAllowed) {
  modulePath_ = std::move(modulePath);
  consoleAllowed_ = consoleAllowed;
  commandLine_ = layout::kHostData;
  std::string text = commandLine.substr(0, layout::kHostDataSize - 1);
  memory_.write(commandLine_, text.c_str(), static_cast<uint32_t>(text.size() + 1));
}

void Kernel32::flush() {
  if (out_.empty()) return;
  if (Handle* h = find(stdHandles_[1])) out_.flush(h->fd);
}

void Kernel32::writeOutFromSignal() const noexcept {
  if (bufferOut_) out_.writeOutFromSignal(streams_.out);
}

Kernel32::Handle* Kernel32::find(uint32_t handle) {
  auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : &it->second;
}

uint32_t Kernel32::add(Handle h) {
  uint32_t value = nextHandle_;
  nextHandle_ += 4;
  handles_[value] = h;
  return value;
}

ConsoleInput* Kernel32::console(uint32_t handle) {
  Handle* h = find(handle);
  return h && h->kind == Kind::console ? console_.get() : nullptr;
}

uint32_t Kernel32::getStdHandle(uint32_t which) {
  int index = which == kStdInput ? 0 : which == kStdOutput ? 1 : which == kStdError ? 2 : -1;
  if (index < 0) {
    lastError_ = ERROR_INVALID_HANDLE;
    return INVALID_HANDLE_VALUE;
  }
  return stdHandles_[index] ? stdHandles_[index] : INVALID_HANDLE_VALUE;
}

uint32_t Kernel32::openConsole() {
  if (!consoleAllowed_) {
    lastError_ = ERROR_FILE_NOT_FOUND;
    return INVALID_HANDLE_VALUE;
  }
  if (!console_) {
    console_ = streams_.injectedConsole ? streams_.injectedConsole
                                        : std::make_shared<ConsoleInput>(streams_.console);
  }
  if (!console_->open()) {
    lastError_ = ERROR_FILE_NOT_FOUND;
    return INVALID_HANDLE_VALUE;
  }
  return add({-1, Kind::console, false});
}

uint32_t Kernel32::createFile(const std::string& name, uint32_t access, uint32_t disposition) {
  if (sameName(name, "CON") || sameName(name, "CONIN$")) return openConsole();
  constexpr uint32_t kRead = 0x80000000, kWrite = 0x40000000;
  int flags = O_CLOEXEC;
  bool r = access & kRead, w = access & kWrite;
  flags |= r && w ? O_RDWR : w ? O_WRONLY : O_RDONLY;
  switch (disposition) {
    case 1: flags |= O_CREAT | O_EXCL; break;   // CREATE_NEW
    case 2: flags |= O_CREAT | O_TRUNC; break;  // CREATE_ALWAYS
    case 3: break;                              // OPEN_EXISTING
    case 4: flags |= O_CREAT; break;            // OPEN_ALWAYS
    case 5: flags |= O_TRUNC; break;            // TRUNCATE_EXISTING
    default: lastError_ = ERROR_INVALID_PARAMETER; return INVALID_HANDLE_VALUE;
  }
  int fd = streams_.files.open(name.c_str(), flags, 0666);
  if (fd < 0) {
    lastError_ = fromErrno(errno, name);
    return INVALID_HANDLE_VALUE;
  }
  lastError_ = ERROR_SUCCESS;
  return add({fd, Kind::file, true});
}

uint32_t Kernel32::openFile(const std::string& name, addr_t ofstruct, uint32_t style) {
  constexpr uint32_t kCreate = 0x1000;
  constexpr uint32_t kPathField = 8, kPathMax = 128;
  uint8_t record[OFSTRUCT_BYTES] = {};
  record[0] = sizeof record;
  record[1] = 1;  // fixed disk
  int flags = O_CLOEXEC;
  switch (style & 3) {
    case 0: flags |= (style & kCreate) ? O_RDWR : O_RDONLY; break;
    case 1: flags |= O_WRONLY; break;
    default: flags |= O_RDWR; break;
  }
  if (style & kCreate) flags |= O_CREAT | O_TRUNC;
  int fd = streams_.files.open(name.c_str(), flags, 0666);
  uint32_t code = ERROR_SUCCESS;
  if (fd < 0) {
    code = fromErrno(errno, name);
  } else {
    struct stat st;
    if (streams_.files.fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      streams_.files.close(fd);
      fd = -1;
      code = ERROR_ACCESS_DENIED;
    }
  }
  std::string full = name;
  if (char* real = realpath(name.c_str(), nullptr)) {
    full = real;
    std::free(real);
  }
  std::memcpy(record + kPathField, full.c_str(), std::min<size_t>(full.size(), kPathMax - 1));
  record[2] = static_cast<uint8_t>(code);
  record[3] = static_cast<uint8_t>(code >> 8);
  memory_.write(ofstruct, record, sizeof record);
  if (fd < 0) {
    lastError_ = code;
    return HFILE_ERROR;
  }
  lastError_ = ERROR_SUCCESS;
  return add({fd, Kind::file, true});
}

bool Kernel32::readFile(uint32_t handle, void* buffer, uint32_t count, uint32_t& got) {
  got = 0;
  Handle* h = find(handle);
  if (!h || h->kind == Kind::console) return fail(ERROR_INVALID_HANDLE);
  if (bufferedIn(handle) && count > 0) {
    if (in_.available() == 0) {
      // About to wait for input that is not there yet: show the output first.
      pollfd p{h->fd, POLLIN, 0};
      if (h->kind != Kind::file && poll(&p, 1, 0) <= 0) flush();
      if (in_.fill(h->fd) < 0) return fail(errno == EBADF ? ERROR_ACCESS_DENIED : fromErrno(errno));
    }
    got = in_.take(buffer, count);
    return true;
  }
  if (h->kind != Kind::file) flush();
  for (;;) {
    ssize_t n = streams_.files.read(h->fd, buffer, count);
    if (n >= 0) {
      got = static_cast<uint32_t>(n);
      return true;
    }
    if (errno != EINTR) return fail(errno == EBADF ? ERROR_ACCESS_DENIED : fromErrno(errno));
  }
}

bool Kernel32::readFile(uint32_t handle, addr_t buffer, uint32_t count, uint32_t& got) {
  if (!memory_.writable(buffer, count)) {
    got = 0;
    return fail(ERROR_NOACCESS);
  }
  return readFile(handle, memory_.base() + buffer, count, got);
}

bool Kernel32::writeFile(uint32_t handle, const void* buffer, uint32_t count, uint32_t& put) {
  put = 0;
  Handle* h = find(handle);
  if (!h || h->kind == Kind::console) return fail(ERROR_INVALID_HANDLE);
  if (bufferedOut(handle)) {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    while (put < count) {
      put += out_.add(bytes + put, count - put);
      if (out_.full()) flush();
    }
    return true;
  }
  flush();
  const auto* p = static_cast<const uint8_t*>(buffer);
  while (put < count) {
    ssize_t n = streams_.files.write(h->fd, p + put, count - put);
    if (n > 0) {
      put += static_cast<uint32_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // A descriptor not open for writing is the access-denied of Win32.
    uint32_t code = n == 0 ? ERROR_DISK_FULL : errno == EBADF ? ERROR_ACCESS_DENIED : fromErrno(errno);
    writeFailed(handle, code);
    if (put > 0) {
      lastError_ = code;
      return true;  // a short write: the call worked, fewer bytes went out
    }
    return fail(code);
  }
  return true;
}

bool Kernel32::writeFile(uint32_t handle, addr_t buffer, uint32_t count, uint32_t& put) {
  if (!memory_.readable(buffer, count)) {
    put = 0;
    writeFailed(handle, ERROR_NOACCESS);
    return fail(ERROR_NOACCESS);
  }
  return writeFile(handle, memory_.base() + buffer, count, put);
}

void Kernel32::writeFailed(uint32_t handle, uint32_t code) {
  auto r = replacements_.find(handle);
  if (r != replacements_.end() && !r->second.writeError) r->second.writeError = code;
}

uint32_t Kernel32::getFileSize(uint32_t handle, uint32_t* high) {
  if (bufferedOut(handle)) flush();
  Handle* h = find(handle);
  if (!h) {
    lastError_ = ERROR_INVALID_HANDLE;
    return 0xFFFFFFFF;
  }
  if (h->kind == Kind::terminal || h->kind == Kind::console) {
    lastError_ = ERROR_INVALID_FUNCTION;
    return 0xFFFFFFFF;
  }
  uint64_t size = 0;
  struct stat st;
  if (h->kind == Kind::file && streams_.files.fstat(h->fd, &st) == 0)
    size = static_cast<uint64_t>(st.st_size);
  if (high) *high = static_cast<uint32_t>(size >> 32);
  lastError_ = ERROR_SUCCESS;
  return static_cast<uint32_t>(size);
}

bool Kernel32::answersSize(uint32_t handle) {
  Handle* h = find(handle);
  return h && h->kind != Kind::terminal && h->kind != Kind::console;
}

uint32_t Kernel32::setFilePointer(uint32_t handle, uint32_t low, uint32_t* high, uint32_t method) {
  Handle* h = find(handle);
  if (!h || h->kind == Kind::console) {
    lastError_ = ERROR_INVALID_HANDLE;
    return 0xFFFFFFFF;
  }
  if (method > 2) {
    lastError_ = ERROR_INVALID_PARAMETER;
    return 0xFFFFFFFF;
  }
  int64_t distance = high ? static_cast<int64_t>((uint64_t{*high} << 32) | low)
                          : static_cast<int64_t>(static_cast<int32_t>(low));
  if (bufferedOut(handle)) flush();
  if (bufferedIn(handle)) {
    // The position the program sees is behind the descriptor's by what was read ahead.
    if (method == 1) distance -= in_.available();
    in_.discard();
  }
  const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (method == 0 && distance < 0) {
    lastError_ = ERROR_NEGATIVE_SEEK;
    return 0xFFFFFFFF;
  }
  off_t at = lseek(h->fd, static_cast<off_t>(distance), whence[method]);
  if (at < 0) {
    lastError_ = errno == EINVAL ? ERROR_NEGATIVE_SEEK
                 : errno == ESPIPE ? ERROR_INVALID_FUNCTION
                                   : fromErrno(errno);
    return 0xFFFFFFFF;
  }
  if (high) *high = static_cast<uint32_t>(static_cast<uint64_t>(at) >> 32);
  lastError_ = ERROR_SUCCESS;
  return static_cast<uint32_t>(at);
}

bool Kernel32::setEndOfFile(uint32_t handle) {
  if (bufferedOut(handle)) flush();
  Handle* h = find(handle);
  if (!h || h->kind == Kind::console) return fail(ERROR_INVALID_HANDLE);
  off_t at = lseek(h->fd, 0, SEEK_CUR);
  if (at < 0 || ftruncate(h->fd, at) != 0) return fail(fromErrno(errno));
  return true;
}

bool Kernel32::closeHandle(uint32_t handle) {
  if (bufferedOut(handle)) flush();
  if (bufferedIn(handle)) in_.discard();
  auto it = handles_.find(handle);
  if (it == handles_.end()) return fail(ERROR_INVALID_HANDLE);
  Handle h = it->second;
  handles_.erase(it);
  for (uint32_t& s : stdHandles_) {
    if (s == handle) s = 0;
  }
  if (auto r = replacements_.find(handle); r != replacements_.end()) {
    int err = abandonReplacement(streams_.files, r->second.file);
    replacements_.erase(r);
    return err ? fail(fromErrno(err)) : true;
  }
  if (h.owned && streams_.files.close(h.fd) != 0) return fail(fromErrno(errno));
  return true;
}

uint32_t Kernel32::beginReplacement(const std::string& name) {
  FileReplacement file;
  if (int err = tarn::beginReplacement(streams_.files, name, file)) {
    lastError_ = fromErrno(err, name);
    return INVALID_HANDLE_VALUE;
  }
  lastError_ = ERROR_SUCCESS;
  uint32_t handle = add({file.fd, Kind::file, true});
  replacements_[handle] = {std::move(file), 0};
  return handle;
}

bool Kernel32::commitReplacement(uint32_t handle) {
  auto r = replacements_.find(handle);
  if (r == replacements_.end()) return fail(ERROR_INVALID_HANDLE);
  Replacement rep = std::move(r->second);
  replacements_.erase(r);
  handles_.erase(handle);
  if (rep.writeError) {
    abandonReplacement(streams_.files, rep.file);
    return fail(rep.writeError);
  }
  if (int err = tarn::commitReplacement(streams_.files, rep.file))
    return fail(fromErrno(err, rep.file.target));
  lastError_ = ERROR_SUCCESS;
  return true;
}

uint32_t Kernel32::getModuleFileName(uint32_t module, addr_t buffer, uint32_t size) {
  std::string path;
  if (module == 0 || module == kImageModule) {
    path = modulePath_;
  } else if (const Library* lib = libraries_.library(module)) {
    path = std::string(lib->name) + ".dll";
  } else {
    return fail(ERROR_MOD_NOT_FOUND);
  }
  if (size == 0) return fail(ERROR_INSUFFICIENT_BUFFER);
  if (path.size() + 1 > size) {
    std::string cut = path.substr(0, size - 1);
    memory_.write(buffer, cut.c_str(), size);
    lastError_ = ERROR_INSUFFICIENT_BUFFER;
    return size;
  }
  memory_.write(buffer, path.c_str(), static_cast<uint32_t>(path.size() + 1));
  lastError_ = ERROR_SUCCESS;
  return static_cast<uint32_t>(path.size());
}

uint32_t Kernel32::formatMessage(uint32_t flags, uint32_t code, uint32_t language,
                                 addr_t buffer, uint32_t size) {
  constexpr uint32_t kIgnoreInserts = 0x200, kFromHmodule = 0x800, kFromSystem = 0x1000,
                     kArgumentArray = 0x2000;
  // Only the system's texts, as they stand: no texts of a module or of the
  // caller, no buffer allotted by the call, no wrapping at a line width.
  constexpr uint32_t kOffered = kIgnoreInserts | kFromHmodule | kFromSystem | kArgumentArray;
  if (!(flags & kFromSystem) || (flags & ~kOffered)) return fail(ERROR_INVALID_PARAMETER);
  // The texts are in English: the neutral, default and English languages have them.
  constexpr uint32_t kEnglish = 0x09, kUserDefault = 0x400, kSystemDefault = 0x800;
  if (language != 0 && language != kUserDefault && language != kSystemDefault &&
      (language & 0x3FF) != kEnglish)
    return fail(ERROR_RESOURCE_LANG_NOT_FOUND);
  const char* text = messageText(code);
  if (!text) return fail(ERROR_MR_MID_NOT_FOUND);
  // Inserts (%1) are never filled in: a text that has them needs IGNORE_INSERTS.
  if (std::strchr(text, '%') && !(flags & kIgnoreInserts)) return fail(ERROR_INVALID_PARAMETER);
  uint32_t length = static_cast<uint32_t>(std::strlen(text));
  if (size < length + 1) return fail(ERROR_INSUFFICIENT_BUFFER);
  if (!memory_.writable(buffer, length + 1)) return fail(ERROR_NOACCESS);
  memory_.write(buffer, text, length + 1);
  return length;
}

uint32_t Kernel32::loadLibrary(const std::string& name) {
  uint32_t module = libraries_.module(name);
  if (!module) return fail(ERROR_MOD_NOT_FOUND);
  return module;
}

uint32_t Kernel32::getProcAddress(uint32_t module, addr_t name) {
  if (name < 0x10000) return fail(ERROR_PROC_NOT_FOUND);  // by ordinal: none here
  uint32_t f = libraries_.function(module, memory_.cString(name, 4096));
  if (!f) return fail(libraries_.library(module) ? ERROR_PROC_NOT_FOUND : ERROR_MOD_NOT_FOUND);
  return f;
}

bool Kernel32::consoleEvents(uint32_t handle, uint32_t& count) {
  ConsoleInput* c = console(handle);
  if (!c) return fail(ERROR_INVALID_HANDLE);
  count = static_cast<uint32_t>(c->pending());
  return true;
}

bool Kernel32::peekConsole(uint32_t handle, InputRecord* out, uint32_t n, uint32_t& got) {
  ConsoleInput* c = console(handle);
  got = 0;
  if (!c) return fail(ERROR_INVALID_HANDLE);
  got = static_cast<uint32_t>(c->peek(out, n));
  return true;
}

bool Kernel32::readConsole(uint32_t handle, InputRecord* out, uint32_t n, uint32_t& got) {
  flush();
  ConsoleInput* c = console(handle);
  got = 0;
  if (!c) return fail(ERROR_INVALID_HANDLE);
  if (n == 0) return true;
  got = static_cast<uint32_t>(c->read(out, n));
  if (got == 0) return fail(ERROR_BROKEN_PIPE);
  return true;
}

// ---- the exports ---------------------------------------------------------

namespace {

Kernel32& k32(LibraryHost& m) { return m.kernel32(); }

void putCell(LibraryHost& m, addr_t at, uint32_t v) {
  if (at) m.memory().write32(at, v);
}

uint32_t exitProcess(LibraryHost&, const Args& a) { throw ProcessExit{a[0]}; }

uint32_t loadLibraryA(LibraryHost& m, const Args& a) {
  uint32_t module = k32(m).loadLibrary(m.memory().cString(a[0], 4096));
  const Library* lib = m.libraries().library(module);
  if (lib && lib->onLoad) lib->onLoad(m);
  return module;
}

uint32_t getProcAddress(LibraryHost& m, const Args& a) { return k32(m).getProcAddress(a[0], a[1]); }

uint32_t getModuleFileNameA(LibraryHost& m, const Args& a) {
  return k32(m).getModuleFileName(a[0], a[1], a[2]);
}

uint32_t getCommandLineA(LibraryHost& m, const Args&) { return k32(m).commandLine(); }

// (dwFlags, lpSource, dwMessageId, dwLanguageId, lpBuffer, nSize, Arguments)
uint32_t formatMessageA(LibraryHost& m, const Args& a) {
  return k32(m).formatMessage(a[0], a[2], a[3], a[4], a[5]);
}

uint32_t getStdHandle(LibraryHost& m, const Args& a) { return k32(m).getStdHandle(a[0]); }

uint32_t createFileA(LibraryHost& m, const Args& a) {
  return k32(m).createFile(m.memory().cString(a[0], 4096), a[1], a[4]);
}

uint32_t openFile(LibraryHost& m, const Args& a) {
  return k32(m).openFile(m.memory().cString(a[0], 4096), a[1], a[2]);
}

uint32_t readFile(LibraryHost& m, const Args& a) {
  uint32_t got = 0;
  bool ok = k32(m).readFile(a[0], a[1], a[2], got);
  putCell(m, a[3], got);
  return ok;
}

uint32_t writeFile(LibraryHost& m, const Args& a) {
  uint32_t put = 0;
  bool ok = k32(m).writeFile(a[0], a[1], a[2], put);
  putCell(m, a[3], put);
  return ok;
}

uint32_t getFileSize(LibraryHost& m, const Args& a) {
  uint32_t high = 0;
  uint32_t low = k32(m).getFileSize(a[0], &high);
  if (!(low == 0xFFFFFFFF && k32(m).lastError())) putCell(m, a[1], high);
  return low;
}

uint32_t setFilePointer(LibraryHost& m, const Args& a) {
  if (!a[2]) return k32(m).setFilePointer(a[0], a[1], nullptr, a[3]);
  uint32_t high = m.memory().read32(a[2]);
  uint32_t low = k32(m).setFilePointer(a[0], a[1], &high, a[3]);
  if (!(low == 0xFFFFFFFF && k32(m).lastError())) m.memory().write32(a[2], high);
  return low;
}

uint32_t setEndOfFile(LibraryHost& m, const Args& a) { return k32(m).setEndOfFile(a[0]); }

uint32_t closeHandle(LibraryHost& m, const Args& a) { return k32(m).closeHandle(a[0]); }

uint32_t getLastError(LibraryHost& m, const Args&) { return k32(m).lastError(); }

uint32_t getNumberOfConsoleInputEvents(LibraryHost& m, const Args& a) {
  uint32_t n = 0;
  bool ok = k32(m).consoleEvents(a[0], n);
  if (ok) putCell(m, a[1], n);
  return ok;
}

template <bool Peek>
uint32_t consoleInput(LibraryHost& m, const Args& a) {
  uint32_t n = std::min<uint32_t>(a[2], 64);
  InputRecord records[64];
  uint32_t got = 0;
  bool ok = Peek ? k32(m).peekConsole(a[0], records, n, got)
                 : k32(m).readConsole(a[0], records, n, got);
  for (uint32_t i = 0; i < got; ++i)
    m.memory().write(a[1] + i * InputRecord::kSize, records[i].bytes.data(), InputRecord::kSize);
  putCell(m, a[3], got);
  return ok;
}

constexpr Export kExports[] = {
    {"ExitProcess", 1, exitProcess},
    {"LoadLibraryA", 1, loadLibraryA},
    {"GetProcAddress", 2, getProcAddress},
    {"GetModuleFileNameA", 3, getModuleFileNameA},
    {"GetCommandLineA", 0, getCommandLineA},
    {"GetStdHandle", 1, getStdHandle},
    {"CreateFileA", 7, createFileA},
    {"OpenFile", 3, openFile},
    {"ReadFile", 5, readFile},
    {"WriteFile", 5, writeFile},
    {"GetFileSize", 2, getFileSize},
    {"SetFilePointer", 4, setFilePointer},
    {"SetEndOfFile", 1, setEndOfFile},
    {"CloseHandle", 1, closeHandle},
    {"GetLastError", 0, getLastError},
    {"GetNumberOfConsoleInputEvents", 2, getNumberOfConsoleInputEvents},
    {"PeekConsoleInputA", 4, consoleInput<true>},
    {"ReadConsoleInputA", 4, consoleInput<false>},
    {"FormatMessageA", 7, formatMessageA},
};

constexpr Library kLibrary{"KERNEL32", kExports};

}  // namespace

const Library& Kernel32::library() { return kLibrary; }

}  // namespace tarn
