// A file system that fills up: a tmpfs of a few pages mounted on a folder,
// where the process may mount one (root), for saves that run out of room.
#pragma once

#include <string>

namespace tarn::test {

// Mounted on the folder while this lives.
class SmallTmpfs {
 public:
  SmallTmpfs(const std::string& at, unsigned bytes);
  ~SmallTmpfs();
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;
  bool mounted() const { return mounted_; }
  int error() const { return error_; }  // why it is not mounted

 private:
  std::string at_;
  bool mounted_ = false;
  int error_ = 0;
};

// Writes a file until the file system is full; false when it never fills.
bool fill(const std::string& path);

}  // namespace tarn::test
