/*
 * Lists the places to try for an included name, taking either slash as a separator.
 */
#include "host/source_path.h"

namespace tarn {

namespace {

bool absolute(const std::string& name) {
  if (!name.empty() && (name[0] == '\\' || name[0] == '/')) return true;
  return name.size() >= 2 && name[1] == ':';  // a drive, with or without its folder
}

}  // namespace

std::vector<std::string> sourceCandidates(const std::string& name, const std::string& includer) {
  if (includer.empty() || absolute(name)) return {name};
  size_t slash = includer.find_last_of("\\/");
  if (slash == std::string::npos) return {name};
  // The separator stays with the folder: "src\a.f" including "b.f" gives "src\b.f", then "b.f".
  return {includer.substr(0, slash + 1) + name, name};
}

}  // namespace tarn
