/*
 * Carries out a guest program's Win32 calls on host descriptors. An open file or console has a
 * number in handles_, which the file functions look up with find(); locks and searches have their
 * own tables but draw numbers from the same counter. Standard output that is no terminal collects
 * in out_, and standard input from a file or pipe is read ahead into in_, so calls that wait,
 * move, measure or close settle these buffers first. Failures leave their code in lastError_; a
 * failed write of held output stays in outputError_ until asked for.
 */
#include "kernel32/kernel32.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstring>
#include <optional>
#include <string_view>

#include "kernel32/system_file.h"
#include "win32/constants.h"
#include "win32/errors.h"
#include "vm/image_layout.h"

namespace tarn {

using namespace win32;

namespace {

// Device names are the same in any case.
bool sameName(std::string_view a, std::string_view b) {
  // The cast matters, as tolower is undefined for a negative char. Lengths must match too: "con"
  // equals "CON", but "con.txt" does not.
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

// OpenFile's OF_READ (0), OF_WRITE (1) and OF_READWRITE (2) as CreateFileA's
// access; a file OpenFile makes anew is open for reading too.
uint32_t openFileAccess(uint32_t style, bool create) {
  using system_file::kGenericRead, system_file::kGenericWrite;
  switch (style & 3) {
    case 0: return create ? kGenericRead | kGenericWrite : kGenericRead;
    case 1: return kGenericWrite;
    default: return kGenericRead | kGenericWrite;
  }
}

}  // namespace

// With all three streams open their handles are 0x10, 0x14 and 0x18; a closed one is skipped and
// its slot stays 0. They are added as not owned, so closeHandle and the destructor leave their
// descriptors open.
Kernel32::Kernel32(GuestMemory& memory, const HostLibraries& libraries, ProcessStreams streams)
    : memory_(memory), libraries_(libraries), streams_(std::move(streams)) {
  const int fds[3] = {streams_.in, streams_.out, streams_.err};
  for (int i = 0; i < 3; ++i) {
    std::optional<Kind> found = system_file::kindOf(fds[i]);
    if (!found) continue;
    Kind kind = *found;
    stdHandles_[i] = add({fds[i], kind, false});
    if (i == 0) bufferIn_ = kind == Kind::file || kind == Kind::pipe;
    if (i == 0) inputIsTerminal_ = kind == Kind::terminal;
    if (i == 1) bufferOut_ = kind != Kind::terminal;
  }
}

// Held output goes first, while its handle can still be found. Replacements leave handles_ before
// the general loop, or that loop would close descriptors abandonReplacement has already dealt
// with.
Kernel32::~Kernel32() {
  flush();
  // Replacements never committed leave no temporary file behind.
  for (auto& [value, r] : replacements_) {
    abandonReplacement(streams_.files, r.file);
    handles_.erase(value);
  }
  for (auto& [value, h] : handles_) {
    if (h.owned && h.fd >= 0) system_file::close(streams_.files, h.fd);
  }
  for (auto& [value, lock] : locks_) unlockFile(streams_.files, lock);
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
  Handle* h = find(stdHandles_[1]);
  // Only the first error is kept, until takeOutputError collects it; flush returns nothing, so a
  // caller that must report a failure asks there.
  if (h && !out_.flush(h->fd) && !outputError_) outputError_ = fromErrno(errno);
}

bool Kernel32::flushFileBuffers(uint32_t handle) {
  Handle* h = find(handle);
  if (!h || h->kind == Kind::console) return fail(ERROR_INVALID_HANDLE);
  if (handle == stdHandles_[1]) {
    flush();
    if (uint32_t code = takeOutputError()) return fail(code);
    return true;
  }
  // A handle open only for reading may not be flushed, as on Windows.
  if (h->kind == Kind::file && !system_file::openForWriting(h->fd))
    return fail(ERROR_ACCESS_DENIED);
  if (h->kind == Kind::file && streams_.files.fsync(h->fd) != 0) return fail(fromErrno(errno));
  return true;
}

void Kernel32::writeOutFromSignal() const noexcept {
  // Takes the descriptor from streams_ and not from handles_, which the signal may have
  // interrupted halfway through a change.
  if (bufferOut_) out_.writeOutFromSignal(streams_.out);
}

Kernel32::Handle* Kernel32::find(uint32_t handle) {
  // Handles go up by 4, so eight successive ones fall into eight slots: 0x10 takes slot 4, 0x14
  // slot 5, and 0x30 (12 % 8) slot 4 again, displacing 0x10. An unused slot holds handle 0 and a
  // null pointer, hence the test of found.
  Recent& recent = recent_[handle / 4 % kRecent];
  if (recent.found && recent.handle == handle) return recent.found;
  auto it = handles_.find(handle);
  if (it == handles_.end()) return nullptr;
  recent = {handle, &it->second};
  return &it->second;
}

void Kernel32::drop(uint32_t handle) {
  // Cleared only if the slot still holds this handle, as another may have taken it over. Erasing
  // from handles_ alone would let find() return a pointer to a destroyed entry.
  Recent& recent = recent_[handle / 4 % kRecent];
  if (recent.handle == handle) recent = {};
  handles_.erase(handle);
}

uint32_t Kernel32::add(Handle h) {
  // The counter only goes up, so a closed handle's value is not given out again until it wraps.
  // Sharing it with locks and searches keeps one value from meaning two things.
  uint32_t value = nextHandle_;
  nextHandle_ += 4;
  handles_[value] = h;
  return value;
}

void Kernel32::interruptWaits() noexcept {
  // The count goes up first, for waits that watch interrupts(). The console pointer is null until
  // openConsole has stored it, so there may be nothing to wake.
  interrupts_.fetch_add(1, std::memory_order_acq_rel);
  if (ConsoleInput* c = consoleToInterrupt_.load(std::memory_order_acquire)) c->interrupt();
}

bool Kernel32::inputIsTerminal() const { return inputIsTerminal_; }

ConsoleInput* Kernel32::console(uint32_t handle) {
  Handle* h = find(handle);
  return h && h->kind == Kind::console ? console_.get() : nullptr;
}

bool Kernel32::consoleOutput(uint32_t handle) {
  Handle* h = find(handle);
  bool standard = handle && (handle == stdHandles_[1] || handle == stdHandles_[2]);
  return standard && h && h->kind == Kind::terminal;
}

uint32_t Kernel32::addSearch(std::unique_ptr<FolderSearch> search) {
  uint32_t handle = nextHandle_;
  nextHandle_ += 4;
  searches_[handle] = std::move(search);
  return handle;
}

FolderSearch* Kernel32::search(uint32_t handle) {
  auto it = searches_.find(handle);
  return it == searches_.end() ? nullptr : it->second.get();
}

bool Kernel32::closeSearch(uint32_t handle) {
  if (!searches_.erase(handle)) return fail(ERROR_INVALID_HANDLE);
  return true;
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
  // One ConsoleInput serves all console handles and outlives them. Its pointer is stored with
  // release once the object is complete, pairing with the acquire in interruptWaits, which may run
  // at any moment.
  if (!console_) {
    console_ = streams_.injectedConsole ? streams_.injectedConsole
                                        : std::make_shared<ConsoleInput>(streams_.console);
    consoleToInterrupt_.store(console_.get(), std::memory_order_release);
  }
  if (!console_->open()) {
    lastError_ = ERROR_FILE_NOT_FOUND;
    return INVALID_HANDLE_VALUE;
  }
  // No descriptor stands behind this handle, so functions that use fd must turn Kind::console away
  // first.
  return add({-1, Kind::console, false});
}

uint32_t Kernel32::createFile(const std::string& name, uint32_t access, uint32_t disposition) {
  if (sameName(name, "CON") || sameName(name, "CONIN$")) return openConsole();
  if (disposition < system_file::kCreateNew || disposition > system_file::kTruncateExisting) {
    lastError_ = ERROR_INVALID_PARAMETER;
    return INVALID_HANDLE_VALUE;
  }
  int fd = system_file::open(streams_.files, name, access,
                             static_cast<system_file::Disposition>(disposition), lastError_);
  if (fd < 0) return INVALID_HANDLE_VALUE;
  return add({fd, Kind::file, true});
}

uint32_t Kernel32::openFile(const std::string& name, addr_t ofstruct, uint32_t style) {
  constexpr uint32_t kCreate = 0x1000;
  constexpr uint32_t kPathField = 8, kPathMax = 128;
  // The record is written whether or not the open worked: byte 0 its size, bytes 2 and 3 the error
  // code, low byte first, and the path from byte 8. Starting from zeros gives a path cut to 127
  // characters its NUL.
  uint8_t record[OFSTRUCT_BYTES] = {};
  record[0] = sizeof record;
  record[1] = 1;  // fixed disk
  bool create = style & kCreate;
  uint32_t code = ERROR_SUCCESS;
  int fd = system_file::open(streams_.files, name, openFileAccess(style, create),
                             create ? system_file::kCreateAlways : system_file::kOpenExisting,
                             code);
  if (fd >= 0 && system_file::isFolder(streams_.files, fd)) {
    system_file::close(streams_.files, fd);
    fd = -1;
    code = ERROR_ACCESS_DENIED;
  }
  std::string full = system_file::fullPath(name);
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
      if (h->kind != Kind::file && !system_file::inputWaiting(h->fd)) flush();
      if (uint32_t code = system_file::readAhead(in_, h->fd)) return fail(code);
    }
    got = in_.take(buffer, count);
    return true;
  }
  // A terminal or pipe may keep the program waiting, so a prompt still held in out_ must be shown
  // first.
  if (h->kind != Kind::file) flush();
  if (uint32_t code = system_file::read(streams_.files, h->fd, buffer, count, got))
    return fail(code);
  return true;
}

bool Kernel32::readFile(uint32_t handle, addr_t buffer, uint32_t count, uint32_t& got) {
  if (!memory_.writable(buffer, count)) {
    got = 0;
    return fail(ERROR_NOACCESS);
  }
  memory_.beforeSystemWrite(buffer, count);  // the read may go straight into the pages
  return readFile(handle, memory_.base() + buffer, count, got);
}

bool Kernel32::writeFile(uint32_t handle, const void* buffer, uint32_t count, uint32_t& put) {
  put = 0;
  Handle* h = find(handle);
  if (!h || h->kind == Kind::console) return fail(ERROR_INVALID_HANDLE);
  if (bufferedOut(handle)) {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    // add takes what fits and a full buffer is written out, so a long write goes round several
    // times. A failure in that flush does not show in this call's result; it waits in
    // outputError_.
    while (put < count) {
      put += out_.add(bytes + put, count - put);
      if (out_.full()) flush();
    }
    return true;
  }
  // Output already held must go out before a direct write, or text on standard error could
  // overtake it.
  flush();
  uint32_t code = system_file::write(streams_.files, h->fd, buffer, count, put);
  if (!code) return true;
  // Recorded before the result is chosen, so even a short write that returns true makes a
  // replacement's commit fail.
  writeFailed(handle, code);
  if (handle == stdHandles_[1] && !outputError_) outputError_ = code;
  if (put > 0) {
    lastError_ = code;
    return true;  // a short write: the call worked, fewer bytes went out
  }
  return fail(code);
}

bool Kernel32::writeFile(uint32_t handle, addr_t buffer, uint32_t count, uint32_t& put) {
  if (!memory_.readable(buffer, count)) {
    put = 0;
    // The host overload is not reached, so a replacement must learn of the failure here; otherwise
    // it could be committed with this piece left out.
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
  uint64_t size = h->kind == Kind::file ? system_file::size(streams_.files, h->fd) : 0;
  if (high) *high = static_cast<uint32_t>(size >> 32);
  // 0xFFFFFFFF can also be the low half of a real size, so callers tell success by the cleared
  // last error. A size of 0x100000005 sets high to 1 and returns 5.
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
  // Without high, low is a signed distance: 0xFFFFFFF0 means 16 back. With *high at 0 the same low
  // means 4294967280 forward.
  int64_t distance = high ? static_cast<int64_t>((uint64_t{*high} << 32) | low)
                          : static_cast<int64_t>(static_cast<int32_t>(low));
  if (bufferedOut(handle)) flush();
  // Say 4096 bytes were read ahead and 100 of them taken, leaving 3996: a move by 10 from the
  // current position becomes -3986 and takes the descriptor from 4096 to 110. Moves from the start
  // or end need no correction, but the bytes are dropped all the same, as they belong to the old
  // position.
  if (bufferedIn(handle)) {
    // The position the program sees is behind the descriptor's by what was read ahead.
    if (method == 1) distance -= in_.available();
    in_.discard();
  }
  if (method == 0 && distance < 0) {
    lastError_ = ERROR_NEGATIVE_SEEK;
    return 0xFFFFFFFF;
  }
  uint64_t at = 0;
  if (uint32_t code = system_file::seek(h->fd, distance, method, at)) {
    lastError_ = code;
    return 0xFFFFFFFF;
  }
  if (high) *high = static_cast<uint32_t>(at >> 32);
  lastError_ = ERROR_SUCCESS;
  return static_cast<uint32_t>(at);
}

bool Kernel32::setEndOfFile(uint32_t handle) {
  if (bufferedOut(handle)) flush();
  Handle* h = find(handle);
  if (!h || h->kind == Kind::console) return fail(ERROR_INVALID_HANDLE);
  if (uint32_t code = system_file::endHere(h->fd)) return fail(code);
  return true;
}

bool Kernel32::closeHandle(uint32_t handle) {
  if (auto lock = locks_.find(handle); lock != locks_.end()) {
    unlockFile(streams_.files, lock->second);
    locks_.erase(lock);
    return true;
  }
  // flush() finds the descriptor through stdHandles_[1], so this must come before the handle is
  // dropped and its slot cleared.
  if (bufferedOut(handle)) flush();
  if (bufferedIn(handle)) in_.discard();
  auto it = handles_.find(handle);
  if (it == handles_.end()) return fail(ERROR_INVALID_HANDLE);
  Handle h = it->second;
  drop(handle);
  for (uint32_t& s : stdHandles_) {
    if (s == handle) s = 0;
  }
  // The descriptor is left to abandonReplacement, so this returns before the close below.
  if (auto r = replacements_.find(handle); r != replacements_.end()) {
    int err = abandonReplacement(streams_.files, r->second.file);
    replacements_.erase(r);
    return err ? fail(fromErrno(err)) : true;
  }
  if (h.owned) {
    if (uint32_t code = system_file::close(streams_.files, h.fd)) return fail(code);
  }
  return true;
}

uint32_t Kernel32::beginReplacement(const std::string& name) {
  FileReplacement file;
  if (int err = tarn::beginReplacement(streams_.files, name, file)) {
    lastError_ = file.folderRefused ? ERROR_CANNOT_MAKE : fromErrno(err, name);
    return INVALID_HANDLE_VALUE;
  }
  lastError_ = ERROR_SUCCESS;
  // The handle stands in two tables: handles_ lets the ordinary file functions write through it,
  // and replacements_ keeps what commit or close needs later. The descriptor is read before file
  // is moved away.
  uint32_t handle = add({file.fd, Kind::file, true});
  replacements_[handle] = {std::move(file), 0};
  return handle;
}

bool Kernel32::commitReplacement(uint32_t handle) {
  auto r = replacements_.find(handle);
  if (r == replacements_.end()) return fail(ERROR_INVALID_HANDLE);
  // Moved out before its entry is erased. Both tables are cleared before anything can fail, so the
  // handle is gone whichever way this ends.
  Replacement rep = std::move(r->second);
  replacements_.erase(r);
  drop(handle);
  if (rep.writeError) {
    abandonReplacement(streams_.files, rep.file);
    return fail(rep.writeError);
  }
  if (int err = tarn::commitReplacement(streams_.files, rep.file))
    return fail(fromErrno(err, rep.file.target));
  lastError_ = ERROR_SUCCESS;
  return true;
}

uint32_t Kernel32::lockFile(const std::string& name) {
  FileLock lock;
  if (int err = tarn::lockFile(streams_.files, name, streams_.lockWait, lock)) {
    lastError_ = err == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : fromErrno(err, name);
    return INVALID_HANDLE_VALUE;
  }
  lastError_ = ERROR_SUCCESS;
  uint32_t handle = nextHandle_;
  nextHandle_ += 4;
  locks_[handle] = lock;
  return handle;
}

bool Kernel32::stampFile(uint32_t handle, FileStamp& out) {
  out = {};
  Handle* h = find(handle);
  if (!h) return fail(ERROR_INVALID_HANDLE);
  if (h->kind != Kind::file || bufferedIn(handle)) return fail(ERROR_INVALID_FUNCTION);
  uint64_t was = 0, at = 0;
  if (uint32_t code = system_file::seek(h->fd, 0, 1, was)) return fail(code);
  if (uint32_t code = system_file::seek(h->fd, 0, 0, at)) return fail(code);
  uint64_t hash = 1469598103934665603ull;
  uint8_t piece[0x10000];
  uint32_t code = 0, got = 0;
  // The hash carries over from piece to piece, so where the 64 KiB pieces end does not affect it.
  // The loop stops on an error or on a read of 0 bytes, the end of the file.
  while (!(code = system_file::read(streams_.files, h->fd, piece, sizeof piece, got)) && got > 0) {
    for (uint32_t i = 0; i < got; ++i) hash = (hash ^ piece[i]) * 1099511628211ull;
    out.size += got;
  }
  system_file::seek(h->fd, static_cast<int64_t>(was), 0, at);
  if (code) return fail(code);
  out.hash = hash;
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
  // A path that does not fit is cut to size - 1 characters and a NUL: 10 characters into size 8
  // give 7 and the NUL. The answer is then size itself, which a whole path cannot give, as its
  // length stays below size.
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
  // The low 10 bits hold the primary language, so 0x409 and 0x809 both reduce to 9. The two
  // defaults reduce to 0 and need tests of their own.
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
  // The module is checked only after the lookup fails, to tell an unknown module from an unknown
  // function.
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
  // Asking for no records must return here, because 0 records from read() below count as a
  // failure.
  if (n == 0) return true;
  got = static_cast<uint32_t>(c->read(out, n));
  if (got == 0) return fail(c->interrupted() ? ERROR_OPERATION_ABORTED : ERROR_BROKEN_PIPE);
  return true;
}

}  // namespace tarn
