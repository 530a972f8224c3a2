/*
 * Names the folder after a random number and a per-process counter below the temporary directory,
 * creates it, and removes it with everything in it on destruction, ignoring any error.
 */
#include "scratch_folder.h"

#include <atomic>
#include <random>

namespace quorix::test {

ScratchFolder::ScratchFolder() {
  static std::atomic<int> counter{0};
  std::random_device random;
  root_ = std::filesystem::temp_directory_path() /
          ("quorix-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(root_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

}  // namespace quorix::test
