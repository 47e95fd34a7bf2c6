/*
 * Runs a Forth program with the mode on or off and shapes what it printed so that two runs can be
 * compared as text.
 */
#include "tests/support/mode_run.h"

#include "tests/support/forth_run.h"

namespace tarn::test {

ModeRun runInMode(const std::string& prologue, const std::string& body, bool on, const std::string& tail,
                  const Library& library) {
  std::string modeLine = on ? "1 MODE" : "0 MODE";
  RunOptions o;
  o.libraries = {&library};
  RunResult r = runForth(prologue + modeLine + "\n" + body + tail, o);
  ModeRun m;
  m.text = r.out + "\nexit " + std::to_string(r.exitCode) + "\n" + r.err;
  for (size_t at; (at = m.text.find(modeLine + "\r\n")) != std::string::npos;)
    m.text.replace(at, modeLine.size(), "? MODE");
  // The exit code and standard error were appended above, so they land in after when an "@@" is
  // found.
  size_t at = m.text.rfind("@@");
  if (at != std::string::npos) {
    m.after = m.text.substr(at + 2);
    m.text.erase(at);
  }
  return m;
}

}  // namespace tarn::test
