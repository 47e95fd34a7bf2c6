// The status line under the controls: the file the window holds ("no file"
// when none is open) and what happened to it: modified while there are
// unsaved edits, saved at what time, read-only.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QDateTime>
#include <QTime>
#include <memory>
#include <regex>
#include <string>

#include "tests/editor/editor_driver.h"
#include "tests/support/fixtures.h"
#include "tests/support/forth_run.h"
#include "tests/support/without_override.h"

namespace tarn::test {
namespace {

// The status line shows file and state, in time.
void shows(Editor& e, const std::string& file, const std::string& state) {
  e.expect([&e, file, state] {
    return e.label(e.statusFile()) == file && e.label(e.statusState()) == state;
  }, "the status line: " + file + " | " + state);
}

TEST(EditorStatus, NamesTheFileAndSaysWhatHappenedToIt) {
  TempDir dir;
  std::string path = dir.file("unit 7.hex");
  writeAll(path, readAll(fixture("t5100-1840.hex")));
  Editor e;
  e.ready();
  shows(e, "no file", "");
  e.open(path);
  shows(e, path, "");
  retype(e, [&e] { return e.ua(); }, "0000BEEF");
  shows(e, path, "modified");
  std::string before;
  e.then([&] {
    before = QTime::currentTime().toString("HH:mm:ss").toStdString();
    e.run().click(e.run().widget(e.save()));
  });
  e.expect([&e] { return e.label(e.statusState()).rfind("saved ", 0) == 0; }, "saved");
  e.then([&] {
    std::string state = e.label(e.statusState());
    std::string after = QTime::currentTime().toString("HH:mm:ss").toStdString();
    EXPECT_TRUE(std::regex_match(state, std::regex("saved [0-2][0-9]:[0-5][0-9]:[0-5][0-9]"))) << state;
    std::string at = state.substr(6);
    EXPECT_TRUE(before <= at && at <= after) << before << " " << at << " " << after;
  });
  e.then([&] { e.run().click(e.run().widget(e.check(3))); });  // a slot switched off
  shows(e, path, "modified");
  EXPECT_EQ(e.endDiscarding(), 0);
}

TEST(EditorStatus, ReadOnlyAndRefusedFiles) {
  TempDir dir;
  std::string ro = dir.file("ro.hex"), other = dir.file("other.hex");
  writeAll(ro, readAll(fixture("t5100-classic.hex")));
  chmod(ro.c_str(), 0444);
  writeAll(other, ":0400000001020304F2\n:00000001FF\n");
  std::unique_ptr<WithoutOverride> lowered;
  Editor e;
  e.ready();
  e.then([&] { lowered = std::make_unique<WithoutOverride>(); });
  e.open(ro);
  shows(e, ro, "read-only");
  e.then([&] { lowered.reset(); });
  retype(e, [&e] { return e.ua(); }, "0000BEEF");
  shows(e, ro, "read-only, modified");
  e.then([&] { e.run().choose("&File", "&Open"); });
  e.until([&e] { return e.question() != 0 || e.label(e.statusFile()) == "no file"; });
  e.then([&] {
    if (e.question()) e.run().click(e.questionButton(kDiscardButton));
  });
  e.answer(other);
  e.message("It is not xxxx-5100 !\n" + other + ": no device signature");
  shows(e, "no file", "");
  EXPECT_EQ(e.end(), 0);
}

}  // namespace
}  // namespace tarn::test
