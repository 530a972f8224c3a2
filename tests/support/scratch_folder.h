// A fresh, empty folder for one test, removed with it. Names are unique across the parallel test
// processes of one run (their objects may well sit at the same addresses).
#pragma once

#include <filesystem>
#include <string>

namespace quorix::test {

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string Path(const std::string& name) const { return (root_ / name).string(); }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

}  // namespace quorix::test
