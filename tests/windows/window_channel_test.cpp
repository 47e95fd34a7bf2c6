// The channels by which another process of the same user finds a window,
// asks it to come to the front and hands it data.
#include "window_system/channel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTest>
#include <sys/wait.h>

#include <cstring>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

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

WindowChannel::Handlers raising(std::function<void()> raise) {
  WindowChannel::Handlers h;
  h.raise = std::move(raise);
  return h;
}

// The folder is the user's alone; when its name is taken by a folder that
// is not (others may look in, or another user made it), the next name is
// the user's own folder, and a search looks through both.
TEST_F(WindowChannels, FolderIsTheUsersOwnOrTheNextName) {
  struct stat st;
  ASSERT_EQ(stat(folder_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  chmod(folder_.c_str(), 0755);  // others may look in: not safe any more
  const std::string next = folder_ + "-1";
  EXPECT_EQ(channelFolder(), next);
  ASSERT_EQ(stat(next.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  auto channel = WindowChannel::open("TarnTest", "Title", 4, raising({}));
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->path().compare(0, next.size() + 1, next + "/"), 0) << channel->path();
  chmod(folder_.c_str(), 0700);
  EXPECT_EQ(channelFolder(), folder_);
  // Another process's window in the next folder is found all the same.
  std::string path = channelPath(next, "TarnTest", "There", 1, 0x18);
  int fd = bound(path, true);
  EXPECT_EQ(findChannel(std::string("TarnTest"), std::string("There")), path);
  close(fd);
  unlink(path.c_str());
}

// When every name is another's, there is no folder, and why is told.
TEST_F(WindowChannels, NoFolderWhenEveryNameIsTaken) {
  std::vector<std::string> names{folder_};
  for (int i = 1; i <= 8; ++i) names.push_back(folder_ + "-" + std::to_string(i));
  for (const std::string& n : names) {
    mkdir(n.c_str(), 0700);
    chmod(n.c_str(), 0777);
  }
  std::string why;
  EXPECT_EQ(channelFolder(&why), "");
  EXPECT_NE(why.find(folder_ + " to " + names.back()), std::string::npos) << why;
  EXPECT_EQ(WindowChannel::open("TarnTest", "Title", 4, raising({})), nullptr);
  for (const std::string& n : names) chmod(n.c_str(), 0700);
  EXPECT_EQ(channelFolder(), folder_);
}

// A folder of that name that another user made is not taken (only root can
// make one for another user here).
TEST_F(WindowChannels, AnotherUsersFolderIsPassedOver) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
  ASSERT_EQ(chown(folder_.c_str(), 1234, 1234), 0);
  EXPECT_EQ(channelFolder(), folder_ + "-1");
  ASSERT_EQ(chown(folder_.c_str(), 0, 0), 0);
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
  auto channel = WindowChannel::open("TarnTest", "Mine", 8, raising({}));
  ASSERT_NE(channel, nullptr);
  EXPECT_TRUE(exists(channel->path()));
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
  auto channel = WindowChannel::open("TarnTest", "Raise", 12, raising([&raised] { ++raised; }));
  ASSERT_NE(channel, nullptr);
  // A connection that sends something else ends without a raise.
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, channel->path().c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(send(fd, "HELLO", 5, 0), 5);
  char c;
  EXPECT_TRUE(QTest::qWaitFor([&] { return recv(fd, &c, 1, MSG_DONTWAIT) == 0; }, 5000));
  close(fd);
  EXPECT_EQ(raised, 0);
  EXPECT_TRUE(requestRaise(channel->path()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return raised == 1; }, 5000));
  std::string path = channel->path();
  channel.reset();
  EXPECT_FALSE(exists(path));  // gone with its window
  EXPECT_FALSE(requestRaise(path));
}

// A socket connected to the channel at path.
int connected(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  return fd;
}

// The channel's end of a connection: whether it closed it (within 5 s).
bool closedByTheChannel(int fd) {
  char c;
  return QTest::qWaitFor([&] { return recv(fd, &c, 1, MSG_DONTWAIT) == 0; }, 5000);
}

// A copy request reaches the window's handler whole, however it arrives, and
// the handler's reply is the sender's result; the request waits for it, so
// it runs on a thread of its own while this one runs the channel.
TEST_F(WindowChannels, CopyRequestCarriesItsDataAndTheAnswer) {
  std::vector<CopyData> got;
  std::unique_ptr<WindowChannel> channel;
  WindowChannel::Handlers h;
  h.copy = [&](int client, CopyData data) {
    got.push_back(std::move(data));
    channel->reply(client, 41 + static_cast<uint32_t>(got.size()));
  };
  channel = WindowChannel::open("TarnTest", "Copy", 16, std::move(h));
  ASSERT_NE(channel, nullptr);
  const std::string path = std::string(200, 'p') + ".hex";
  std::optional<uint32_t> answer;
  std::thread sender([&] {
    answer = requestCopy(channel->path(), {0x54350001, path}, std::chrono::seconds(10));
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return got.size() == 1; }, 10000));
  sender.join();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].tag, 0x54350001u);
  EXPECT_EQ(got[0].bytes, path);
  EXPECT_EQ(answer, std::optional<uint32_t>(42));

  // In pieces: a byte at a time.
  int fd = connected(channel->path());
  const char request[] = "COPY\x07\0\0\0\x03\0\0\0abc";
  for (size_t i = 0; i + 1 < sizeof request; ++i) {
    ASSERT_EQ(send(fd, request + i, 1, 0), 1);
    QTest::qWait(1);
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return got.size() == 2; }, 5000));
  char reply[4] = {};
  EXPECT_TRUE(QTest::qWaitFor([&] { return recv(fd, reply, 4, MSG_DONTWAIT) == 4; }, 5000));
  EXPECT_EQ(reply[0], 43);
  close(fd);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].tag, 7u);
  EXPECT_EQ(got[1].bytes, "abc");
}

// More than a copy request may carry, data after its end, and anything that
// is no request end the connection unanswered; the handler never hears.
TEST_F(WindowChannels, MalformedRequestsAreDropped) {
  int copies = 0;
  WindowChannel::Handlers h;
  h.copy = [&](int, CopyData) { ++copies; };
  auto channel = WindowChannel::open("TarnTest", "Strict", 20, std::move(h));
  ASSERT_NE(channel, nullptr);
  std::string tooLong = std::string("COPY\0\0\0\0", 8) + std::string("\x01\x10\0\0", 4);
  std::string overrun = std::string("COPY\0\0\0\0\x01\0\0\0", 12) + "ab";
  for (const std::string& bytes : {tooLong, overrun, std::string("RAISEX"), std::string("CAPY")}) {
    int fd = connected(channel->path());
    ASSERT_EQ(send(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    EXPECT_TRUE(closedByTheChannel(fd)) << bytes;
    close(fd);
  }
  EXPECT_EQ(copies, 0);
  EXPECT_EQ(requestCopy(channel->path(), {1, std::string(WindowChannel::kMaxCopy + 1, 'x')},
                        std::chrono::seconds(1)),
            std::nullopt);
}

// A process of another user is turned away before it can send anything
// (only root can run one here).
TEST_F(WindowChannels, AnotherUserIsTurnedAway) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a process as another user";
  int copies = 0, raises = 0;
  WindowChannel::Handlers h;
  h.raise = [&] { ++raises; };
  h.copy = [&](int, CopyData) { ++copies; };
  auto channel = WindowChannel::open("TarnTest", "Private", 24, std::move(h));
  ASSERT_NE(channel, nullptr);
  // The other user may reach the socket itself.
  const std::string runtime = folder_.substr(0, folder_.rfind('/'));
  chmod(runtime.c_str(), 0711);
  chmod(folder_.c_str(), 0711);
  chmod(channel->path().c_str(), 0777);
  pid_t child = fork();
  if (child == 0) {
    if (setgid(1234) != 0 || setuid(1234) != 0) _exit(3);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, channel->path().c_str(), sizeof addr.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) _exit(4);
    send(fd, "RAISE", 5, MSG_NOSIGNAL);
    _exit(0);
  }
  int status = -1;
  EXPECT_TRUE(QTest::qWaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }, 5000));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user did not connect";
  QTest::qWait(100);
  chmod(folder_.c_str(), 0700);
  chmod(runtime.c_str(), 0700);
  EXPECT_EQ(raises, 0);
  EXPECT_EQ(copies, 0);
}

}  // namespace
}  // namespace tarn
