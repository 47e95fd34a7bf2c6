// The windows of the user's other processes: a top-level window listens on
// its channel (window_system/channel.h), FindWindowA finds another process's
// window there by class and title, SetForegroundWindow asks it to come to
// the front, and SendMessageA gives it WM_COPYDATA, whose data a window of
// this process gets in turn from the others.
#include "window_system/system.h"

#include <QWidget>
#include <chrono>

#include "vm/guest_scratch.h"
#include "vm/machine.h"
#include "win32/constants.h"
#include "win32/errors.h"
#include "window_system/channel.h"
#include "window_system/text.h"

namespace tarn {

using namespace win32;

namespace {

// What the other process waits for at most: its window procedure copies the
// data and returns, within any modal loop of its.
constexpr std::chrono::seconds kCopyWait{10};
constexpr uint32_t kCopyRecord = 12;  // COPYDATASTRUCT: dwData, cbData, lpData

}  // namespace

void WindowSystem::openChannel(Window& w) {
  WindowChannel::Handlers handlers;
  handlers.raise = [this, h = w.handle] { raise(h); };
  handlers.copy = [this, h = w.handle](int client, CopyData data) {
    arrived_.push_back({h, client, std::move(data)});
  };
  w.channel = WindowChannel::open(w.className, w.text, w.handle, std::move(handlers));
  if (!w.channel && !channelTold_) {
    std::string why;
    if (channelFolder(&why).empty()) {
      channelTold_ = true;
      host_.report("one copy per user is off: " + why);
    }
  }
}

// The data each arrived copy request carries goes to its window's procedure
// as WM_COPYDATA, the record and the bytes on the guest stack, and the
// procedure's result goes back to the process that sent it.
void WindowSystem::deliverCopies() {
  std::vector<ArrivedCopy> arrived = std::move(arrived_);
  arrived_.clear();
  for (ArrivedCopy& a : arrived) {
    uint32_t result = 0;
    Window* w = window(a.hwnd);
    if (w && !w->destroying) {
      const uint32_t size = static_cast<uint32_t>(a.data.bytes.size());
      GuestScratch scratch(host_.machine(), kCopyRecord + size + 1);
      const uint32_t bytes = scratch.address() + kCopyRecord;
      const uint32_t record[3] = {a.data.tag, size, bytes};
      host_.memory().write(scratch.address(), record, sizeof record);
      host_.memory().write(bytes, a.data.bytes.data(), size);
      host_.memory().write8(bytes + size, 0);
      result = send(a.hwnd, WM_COPYDATA, 0, scratch.address());
    }
    if (Window* now = window(a.hwnd); now && now->channel) now->channel->reply(a.client, result);
  }
}

uint32_t WindowSystem::sendToRemote(const Remote& r, uint32_t message, uint32_t lParam) {
  if (message != WM_COPYDATA) return 0;  // no other message crosses to another process
  GuestMemory& mem = host_.memory();
  if (!mem.readable(lParam, kCopyRecord)) {
    fail(ERROR_NOACCESS);
    return 0;
  }
  uint32_t record[3];
  mem.read(lParam, record, sizeof record);
  if (record[1] > WindowChannel::kMaxCopy) {
    fail(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (record[1] && !mem.readable(record[2], record[1])) {
    fail(ERROR_NOACCESS);
    return 0;
  }
  CopyData data{record[0], std::string(record[1], '\0')};
  if (record[1]) mem.read(record[2], data.bytes.data(), record[1]);
  std::optional<uint32_t> result = requestCopy(r.path, data, kCopyWait);
  if (!result) {
    fail(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return *result;
}

void WindowSystem::raise(uint32_t hwnd) {
  Window* w = window(hwnd);
  if (!w || !w->widget) return;
  QWidget* top = w->widget->window();
  if (top->isMinimized()) top->showNormal();
  top->raise();
  top->activateWindow();
}

uint32_t WindowSystem::findWindow(const std::optional<std::string>& className,
                                  std::optional<uint32_t> atom,
                                  const std::optional<std::string>& title) {
  std::optional<std::string> name = className;
  if (atom) {
    // An atom names a class of this process; other processes know its name.
    const WindowClass* c = findClass(*atom);
    if (!c) return 0;
    name = c->name;
  }
  for (const auto& [h, w] : windows_) {
    if (w->parent || w->destroying) continue;
    bool classMatches = !name || upperCase(w->className) == upperCase(*name);
    bool titleMatches = !title || upperCase(textOf(*w)) == upperCase(*title);
    if (classMatches && titleMatches) return h;
  }
  std::optional<std::string> path = findChannel(name, title);
  if (!path) return 0;
  for (const auto& [h, r] : remotes_) {
    if (r.path == *path) return h;
  }
  uint32_t h = newHandle();
  remotes_[h] = Remote{*path};
  return h;
}

bool WindowSystem::setForegroundWindow(uint32_t hwnd) {
  if (auto it = remotes_.find(hwnd); it != remotes_.end()) return requestRaise(it->second.path);
  if (!window(hwnd)) return false;
  withQt([&] { raise(hwnd); });
  return true;
}

}  // namespace tarn
