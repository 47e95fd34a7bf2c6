// The parts of a POSIX path: its folder and its last name.
#pragma once

#include <string>

namespace tarn::posix_path {

// The folder that holds path: "." for a bare name, "/" for one in the root.
inline std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The last name of path; empty when path ends in a slash.
inline std::string nameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name in folder.
inline std::string join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

}  // namespace tarn::posix_path
