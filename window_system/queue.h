// The message queue of a process: messages posted to its windows, then the
// input from keyboard and mouse, then the quit message.
//
// As on Windows, posted messages come before input, and WM_QUIT comes only
// when neither is left.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace tarn {

// The MSG record (28 bytes in guest memory), and what the queue knows about
// a key message besides: the modifier keys held and the characters typed,
// which TranslateMessage turns into WM_CHAR.
struct Message {
  uint32_t hwnd = 0;
  uint32_t message = 0;
  uint32_t wParam = 0;
  uint32_t lParam = 0;
  uint32_t time = 0;
  int32_t x = 0;
  int32_t y = 0;

  static constexpr uint8_t kShift = 1, kControl = 2, kAlt = 4;

  static Message of(uint32_t hwnd, uint32_t message, uint32_t wParam = 0, uint32_t lParam = 0,
                    uint32_t time = 0) {
    Message m;
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = time;
    return m;
  }

  uint8_t modifiers = 0;
  std::string chars;  // code page 1252
};

// Which messages a GetMessageA call takes: hwnd 0 any window, 0xFFFFFFFF
// only messages for no window; a range of 0..0 all messages.
struct MessageFilter {
  uint32_t hwnd = 0;
  uint32_t first = 0;
  uint32_t last = 0;
  bool takes(uint32_t message) const {
    return (first == 0 && last == 0) || (message >= first && message <= last);
  }
};

class MessageQueue {
 public:
  // Whether a message for window `hwnd` passes a filter for window `filter`
  // (the window itself or one of its descendants).
  using Belongs = std::function<bool(uint32_t hwnd, uint32_t filter)>;

  void post(Message m) { posted_.push_back(std::move(m)); }
  void input(Message m) { input_.push_back(std::move(m)); }
  void postQuit(uint32_t code) {
    quit_ = true;
    quitCode_ = code;
  }
  bool quitPending() const { return quit_; }

  // Takes the first message the filter admits: posted, then input, then
  // the quit message (whose wParam is the exit code; the flag is cleared)
  // unless `quit` is false, as in modal loops, which leave it for the
  // program's own loop.
  std::optional<Message> take(const MessageFilter& filter, const Belongs& belongs,
                              bool quit = true);

  // Drops everything queued for a window that is going away.
  void forget(uint32_t hwnd);
  bool empty() const { return posted_.empty() && input_.empty() && !quit_; }

 private:
  std::optional<Message> takeFrom(std::deque<Message>& q, const MessageFilter& filter,
                                  const Belongs& belongs);

  std::deque<Message> posted_;
  std::deque<Message> input_;
  bool quit_ = false;
  uint32_t quitCode_ = 0;
};

}  // namespace tarn
