// The message queue: posted messages before input, the quit message last,
// and the filters of GetMessageA.
#include "window_system/queue.h"

#include <gtest/gtest.h>

#include "win32/constants.h"

namespace tarn {
namespace {

using namespace win32;

// Window 2 is a child of window 1.
bool belongs(uint32_t hwnd, uint32_t filter) {
  // The relation runs one way: filter 1 admits window 2, but filter 2 does not admit window 1. It
  // is false for the filters 0 and 0xFFFFFFFF with the windows used below, so the queue has to
  // treat those two values itself.
  return hwnd == filter || (hwnd == 2 && filter == 1);
}

std::vector<uint32_t> drain(MessageQueue& q, const MessageFilter& f = {}, bool quit = true) {
  // Takes messages until the filter admits no more, and keeps their order. With quit false a
  // pending quit message stays in the queue and the loop still ends.
  std::vector<uint32_t> got;
  while (auto m = q.take(f, belongs, quit)) got.push_back(m->message);
  return got;
}

TEST(WindowQueue, PostedMessagesComeBeforeInputAndQuitComesLast) {
  MessageQueue q;
  // The calls are mixed on purpose: the expected order comes from the kind of message first, and
  // from the order of arrival only within a kind.
  q.input(Message::of(1, WM_KEYDOWN));
  q.postQuit(3);
  q.post(Message::of(1, WM_COMMAND));
  q.input(Message::of(1, WM_KEYUP));
  q.post(Message::of(1, WM_CHAR));
  EXPECT_EQ(drain(q), (std::vector<uint32_t>{WM_COMMAND, WM_CHAR, WM_KEYDOWN, WM_KEYUP, WM_QUIT}));
  EXPECT_TRUE(q.empty());
}

TEST(WindowQueue, QuitCarriesItsCodeAndIsTakenOnce) {
  MessageQueue q;
  q.postQuit(42);
  auto m = q.take({}, belongs);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->message, WM_QUIT);
  EXPECT_EQ(m->wParam, 42u);
  EXPECT_EQ(m->hwnd, 0u);
  EXPECT_FALSE(q.take({}, belongs));
}

TEST(WindowQueue, ModalLoopsLeaveTheQuitMessage) {
  MessageQueue q;
  q.post(Message::of(1, WM_COMMAND));
  q.postQuit(0);
  EXPECT_EQ(drain(q, {}, false), std::vector<uint32_t>{WM_COMMAND});
  EXPECT_TRUE(q.quitPending());
  // The same queue, drained again with quit allowed, now gives up the message that the first pass
  // left.
  EXPECT_EQ(drain(q), std::vector<uint32_t>{WM_QUIT});
}

struct FilterCase {
  const char* name;
  // Window, lowest and highest message; zeros in all three admit everything.
  MessageFilter filter;
  std::vector<uint32_t> taken;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class WindowQueueFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(WindowQueueFilter, TakesOnlyWhatTheFilterAdmits) {
  MessageQueue q;
  q.post(Message::of(0, 0x400));  // a message for no window
  q.post(Message::of(1, WM_COMMAND));
  q.post(Message::of(2, WM_CHAR));  // for the child of window 1
  q.post(Message::of(3, WM_SIZE));
  EXPECT_EQ(drain(q, GetParam().filter), GetParam().taken);
}

// Both ends of a range count: WM_CHAR (0x102) to WM_COMMAND (0x111) keeps both and drops WM_SIZE
// (5) and 0x400. Window and range must both match.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowQueueFilter,
    ::testing::Values(FilterCase{"Everything", {0, 0, 0}, {0x400, WM_COMMAND, WM_CHAR, WM_SIZE}},
                      FilterCase{"WindowAndItsChildren", {1, 0, 0}, {WM_COMMAND, WM_CHAR}},
                      FilterCase{"OneWindow", {3, 0, 0}, {WM_SIZE}},
                      FilterCase{"NoWindow", {0xFFFFFFFF, 0, 0}, {0x400}},
                      FilterCase{"Range", {0, WM_CHAR, WM_COMMAND}, {WM_COMMAND, WM_CHAR}},
                      FilterCase{"RangeAndWindow", {1, WM_CHAR, WM_CHAR}, {WM_CHAR}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowQueue, ForgetDropsTheMessagesOfAWindow) {
  MessageQueue q;
  q.post(Message::of(1, WM_COMMAND));
  q.input(Message::of(1, WM_KEYDOWN));
  q.post(Message::of(2, WM_CHAR));
  // Drops posted messages and input alike, but only those of window 1 itself: the message for its
  // child, window 2, survives.
  q.forget(1);
  EXPECT_EQ(drain(q), std::vector<uint32_t>{WM_CHAR});
}

}  // namespace
}  // namespace tarn
