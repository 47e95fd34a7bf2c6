// The channels by which another process of the same user finds a window
// and asks it to come to the front.
#include "window_system/channel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTest>
#include <cstring>

namespace tarn {
namespace {

// lstat does not follow a symbolic link, and nothing here connects, so a socket file that nobody
// serves still counts as existing.
bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// A socket at a path, listening or (closed at once) left behind.
int bound(const std::string& path, bool listening) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // addr is zeroed and the copy stops one byte short of sun_path, so the path keeps its NUL; a
  // longer path would be cut and name another file.
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << path;
  if (listening) {
    EXPECT_EQ(listen(fd, 4), 0);
    return fd;
  }
  // Closing a bound socket leaves its file in place, so the path stays behind with nobody
  // listening.
  close(fd);
  return -1;
}

class WindowChannels : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = channelFolder();
    ASSERT_FALSE(folder_.empty());
  }
  std::string folder_;
};

TEST_F(WindowChannels, FolderIsTheUsersOwn) {
  struct stat st;
  ASSERT_EQ(stat(folder_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  chmod(folder_.c_str(), 0755);  // others may look in: not safe any more
  EXPECT_EQ(channelFolder(), "");
  EXPECT_EQ(WindowChannel::open("TarnTest", "Title", 4, [] {}), nullptr);
  // SetUp asks for the folder again before each test and fails while the answer is empty, so the
  // mode has to be put back.
  chmod(folder_.c_str(), 0700);
  EXPECT_EQ(channelFolder(), folder_);
}

TEST_F(WindowChannels, FindsALiveWindowOfAnotherProcessByClassAndTitle) {
  std::string path = channelPath(folder_, "TarnTest", "Single", 1, 0x10);
  int fd = bound(path, true);
  // Letter case does not matter and nullopt matches anything, but a given value that differs rules
  // the channel out even if the other one fits.
  EXPECT_EQ(findChannel(std::string("tarntest"), std::string("SINGLE")), path);
  EXPECT_EQ(findChannel(std::string("TarnTest"), std::nullopt), path);
  EXPECT_EQ(findChannel(std::nullopt, std::string("Single")), path);
  EXPECT_EQ(findChannel(std::nullopt, std::nullopt), path);
  EXPECT_EQ(findChannel(std::string("TarnTest"), std::string("Other")), std::nullopt);
  EXPECT_EQ(findChannel(std::string("Other"), std::string("Single")), std::nullopt);
  close(fd);
  unlink(path.c_str());
}

TEST_F(WindowChannels, OwnWindowsAreNotSearchedThere) {
  auto channel = WindowChannel::open("TarnTest", "Mine", 8, [] {});
  ASSERT_NE(channel, nullptr);
  EXPECT_TRUE(exists(channel->path()));
  // The file exists and both names fit, yet the search passes over it, because it belongs to the
  // calling process.
  EXPECT_EQ(findChannel(std::string("TarnTest"), std::string("Mine")), std::nullopt);
}

TEST_F(WindowChannels, ChannelOfAGoneProcessIsSkippedAndRemoved) {
  std::string path = channelPath(folder_, "TarnTest", "Stale", 1, 0x14);
  bound(path, false);
  ASSERT_TRUE(exists(path));
  // The search does the cleaning up itself: looking for the stale name also removes its file.
  EXPECT_EQ(findChannel(std::string("TarnTest"), std::string("Stale")), std::nullopt);
  EXPECT_FALSE(exists(path));
}

TEST_F(WindowChannels, RaiseRequestRaisesAndAnythingElseIsIgnored) {
  int raised = 0;
  auto channel = WindowChannel::open("TarnTest", "Raise", 12, [&raised] { ++raised; });
  ASSERT_NE(channel, nullptr);
  // A connection that sends something else ends without a raise.
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, channel->path().c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(send(fd, "HELLO", 5, 0), 5);
  char c;
  // recv returns 0 once the other end has closed. MSG_DONTWAIT keeps it from blocking, so qWaitFor
  // can process Qt events between the tries.
  EXPECT_TRUE(QTest::qWaitFor([&] { return recv(fd, &c, 1, MSG_DONTWAIT) == 0; }, 5000));
  close(fd);
  EXPECT_EQ(raised, 0);
  EXPECT_TRUE(requestRaise(channel->path()));
  // The callback may run only after requestRaise has returned, so the count is polled while events
  // are processed.
  EXPECT_TRUE(QTest::qWaitFor([&] { return raised == 1; }, 5000));
  // Copied first, since reset() destroys the channel that path() is asked of.
  std::string path = channel->path();
  channel.reset();
  EXPECT_FALSE(exists(path));  // gone with its window
  EXPECT_FALSE(requestRaise(path));
}

}  // namespace
}  // namespace tarn
