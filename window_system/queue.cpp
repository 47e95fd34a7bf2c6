/*
 * Takes messages out of a process's queue by source: posted ones, then input, then the quit flag.
 * Within a source the oldest message that passes the filter wins, and those skipped keep their
 * place and order.
 */
#include "window_system/queue.h"

#include <algorithm>

#include "win32/constants.h"

namespace tarn {

using namespace win32;

std::optional<Message> MessageQueue::takeFrom(std::deque<Message>& q, const MessageFilter& filter,
                                              const Belongs& belongs) {
  for (auto it = q.begin(); it != q.end(); ++it) {
    // 0xFFFFFFFF admits only messages without a window, so belongs isn't asked then.
    bool window = filter.hwnd == 0 ||
                  (filter.hwnd == 0xFFFFFFFF ? it->hwnd == 0 : belongs(it->hwnd, filter.hwnd));
    if (window && filter.takes(it->message)) {
      Message m = std::move(*it);
      q.erase(it);
      return m;
    }
  }
  return std::nullopt;
}

std::optional<Message> MessageQueue::take(const MessageFilter& filter, const Belongs& belongs,
                                          bool quit) {
  if (auto m = takeFrom(posted_, filter, belongs)) return m;
  if (auto m = takeFrom(input_, filter, belongs)) return m;
  // Quit belongs to no window, so only the message range is tested, not the filter's window.
  if (quit && quit_ && filter.takes(WM_QUIT)) {
    quit_ = false;
    Message m;
    m.message = WM_QUIT;
    m.wParam = quitCode_;
    return m;
  }
  return std::nullopt;
}

void MessageQueue::forget(uint32_t hwnd) {
  // Matches the exact handle; messages for child windows stay until each child is forgotten
  // itself.
  auto gone = [hwnd](const Message& m) { return m.hwnd == hwnd; };
  posted_.erase(std::remove_if(posted_.begin(), posted_.end(), gone), posted_.end());
  input_.erase(std::remove_if(input_.begin(), input_.end(), gone), input_.end());
}

}  // namespace tarn
