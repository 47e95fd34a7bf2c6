/*
 * Turns the routine table into Forth source text, filtering it against the kernel's words and
 * emitting one line per remaining routine, in table order.
 */
#include "vm/builder/routine_names.h"

#include <cstdio>
#include <set>

#include "vm/routines.h"

namespace tarn::builder {

std::string routineNamesSource(const std::vector<std::string>& kernelWords) {
  std::set<std::string> kernel(kernelWords.begin(), kernelWords.end());
  std::string out =
      "\\ The routines of vm/routines.h that no kernel word holds, each under its\n"
      "\\ Forth name, for CODE (host/code.fs). Written by tarn-build --routine-names.\n"
      "\n"
      "\\ ROUTINES ( -- )  the vocabulary of those routines' instructions\n"
      "VOCABULARY ROUTINES  ROUTINES DEFINITIONS  HEX\n";
  for (const RoutineInfo& r : kRoutines) {
    // An unnamed routine must carry an empty string, since a null pointer cannot initialise a
    // std::string.
    std::string name = r.forthName;
    if (name.empty() || kernel.count(name)) continue;
    char line[160];
    std::snprintf(line, sizeof line, "%08X CONSTANT %s  \\ ( -- x )  routine %04X, %s\n",
                  instructionWord(static_cast<Routine>(r.number)), r.forthName, r.number, r.id);
    out += line;
  }
  // Undoes the HEX that the %08X constants need.
  out += "FORTH DEFINITIONS  DECIMAL\n";
  return out;
}

}  // namespace tarn::builder
