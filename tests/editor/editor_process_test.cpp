// The editor as a real process: one copy per user. A second copy finds the
// window of the first through its channel in the runtime folder, raises it
// and ends without a window of its own; the channel a killed copy left
// behind does not stop a later start, and neither does another program's
// window that only shares the class or only the title.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/channels.h"
#include "tests/support/forth_run.h"
#include "tests/support/neighbour_window.h"

namespace tarn::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Generous: a guard against a hang, not a measure of speed.
constexpr auto kLimit = 30s;

// A running build/tarn, killed when it goes out of scope.
class Tarn {
 public:
  Tarn(const QStringList& args, const std::string& runtime) {
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
    process_.setProcessEnvironment(env);
    process_.start(QString::fromStdString(buildDir() + "/tarn"), args);
    started_ = process_.waitForStarted(30000);
  }
  ~Tarn() { kill(); }
  Tarn(const Tarn&) = delete;
  Tarn& operator=(const Tarn&) = delete;

  bool started() const { return started_; }
  bool running() const { return process_.state() == QProcess::Running; }
  long pid() const { return static_cast<long>(process_.processId()); }
  QProcess& process() { return process_; }
  void kill() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(30000);
  }
  std::string err() { return process_.readAllStandardError().toStdString(); }

 private:
  QProcess process_;
  bool started_ = false;
};

QStringList editor() { return {QString::fromStdString(buildDir() + "/tarn5100.exe")}; }

// The parts of a channel's name: class hash, title hash, process id, handle.
std::vector<std::string> parts(const std::string& name) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t dash; (dash = name.find('-', from)) != std::string::npos; from = dash + 1) {
    out.push_back(name.substr(from, dash - from));
  }
  out.push_back(name.substr(from));
  return out;
}

long pidOf(const std::string& name) {
  auto p = parts(name);
  return p.size() == 4 ? std::stol(p[2]) : -1;
}

class EditorStart : public ::testing::Test {
 protected:
  std::vector<std::string> channels() const { return channelsIn(runtime_.path()); }
  // The channel of process pid once it is there, or "".
  std::string waitForChannelOf(long pid) const {
    for (auto end = Clock::now() + kLimit; Clock::now() < end;) {
      for (const auto& n : channels()) {
        if (pidOf(n) == pid) return n;
      }
      std::this_thread::sleep_for(5ms);
    }
    return {};
  }
  TempDir runtime_;
};

TEST_F(EditorStart, SecondCopyEndsWithoutAWindowAndTheFirstRuns) {
  Tarn first(editor(), runtime_.path());
  ASSERT_TRUE(first.started());
  std::string channel = waitForChannelOf(first.pid());
  ASSERT_FALSE(channel.empty()) << first.err();
  const std::vector<std::string> before{channel};

  Tarn second(editor(), runtime_.path());
  ASSERT_TRUE(second.started());
  // Watched while it runs: the second copy never opens a channel.
  bool ended = false;
  for (auto end = Clock::now() + kLimit; !ended && Clock::now() < end;) {
    EXPECT_EQ(channels(), before);
    ended = second.process().waitForFinished(5);
  }
  ASSERT_TRUE(ended) << "the second copy did not end";
  EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit) << second.err();

  EXPECT_TRUE(first.running()) << first.err();
  EXPECT_EQ(channels(), before);
}

TEST_F(EditorStart, ChannelOfAKilledCopyDoesNotStopALaterStart) {
  Tarn first(editor(), runtime_.path());
  ASSERT_TRUE(first.started());
  std::string stale = waitForChannelOf(first.pid());
  ASSERT_FALSE(stale.empty()) << first.err();
  first.kill();
  ASSERT_EQ(channels(), std::vector<std::string>{stale});  // left behind

  Tarn later(editor(), runtime_.path());
  ASSERT_TRUE(later.started());
  std::string channel = waitForChannelOf(later.pid());
  ASSERT_FALSE(channel.empty()) << later.err();
  EXPECT_TRUE(later.running()) << later.err();
  // The look-up that found the stale channel dead removed it.
  EXPECT_EQ(channels(), std::vector<std::string>{channel});
}

// A file that is no image, given to tarn, starts the editor (its window's
// channel appears) instead of failing as an image would; a name ending in
// .exe is still taken for an image.
TEST_F(EditorStart, FileThatIsNoImageStartsTheEditor) {
  TempDir dir;
  writeAll(dir.file("unit.hex"), readAll(sourceDir() + "/tests/editor/fixtures/hex/t5100-1840.hex"));
  Tarn ed({QString::fromStdString(dir.file("unit.hex"))}, runtime_.path());
  ASSERT_TRUE(ed.started());
  EXPECT_FALSE(waitForChannelOf(ed.pid()).empty()) << ed.err();
  EXPECT_TRUE(ed.running()) << ed.err();

  Tarn missing({QString::fromStdString(dir.file("missing.exe"))}, runtime_.path());
  ASSERT_TRUE(missing.process().waitForFinished(30000));
  EXPECT_EQ(missing.process().exitCode(), 2);
  EXPECT_EQ(missing.err(), "tarn: " + dir.file("missing.exe") + ": cannot open the image file\n");
}

struct Neighbour {
  const char* name;
  const char* className;
  const char* title;
  size_t shared;  // the part of the channel's name both windows have: 0 class, 1 title
};

void PrintTo(const Neighbour& c, std::ostream* os) { *os << c.name; }

class EditorNeighbour : public EditorStart, public ::testing::WithParamInterface<Neighbour> {};

TEST_P(EditorNeighbour, DoesNotStopTheStart) {
  Tarn neighbour({"--no-console", QString::fromStdString(forthExe())}, runtime_.path());
  ASSERT_TRUE(neighbour.started());
  neighbour.process().write(QByteArray::fromStdString(
      readAll(sourceDir() + "/host/api.fs") +
      neighbourWindowSource(GetParam().className, GetParam().title)));
  neighbour.process().waitForBytesWritten(30000);  // input stays open: the process stays
  std::string other = waitForChannelOf(neighbour.pid());
  ASSERT_FALSE(other.empty()) << neighbour.process().readAllStandardOutput().toStdString()
                              << neighbour.err();

  Tarn ed(editor(), runtime_.path());
  ASSERT_TRUE(ed.started());
  std::string channel = waitForChannelOf(ed.pid());
  ASSERT_FALSE(channel.empty()) << ed.err();
  EXPECT_TRUE(ed.running()) << ed.err();
  EXPECT_TRUE(neighbour.running());

  // The neighbour really is a near miss: one part of the name alike, the
  // other not.
  auto mine = parts(channel), theirs = parts(other);
  ASSERT_EQ(mine.size(), 4u);
  ASSERT_EQ(theirs.size(), 4u);
  size_t s = GetParam().shared;
  EXPECT_EQ(mine[s], theirs[s]);
  EXPECT_NE(mine[1 - s], theirs[1 - s]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorNeighbour,
    ::testing::Values(Neighbour{"SameClassOtherTitle", "Tarn-5100", "Tarn-5100 Notes", 0},
                      Neighbour{"SameTitleOtherClass", "Tarn-5000", "Tarn-5100 Key Editor", 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarn::test
