/*
 * Starts a helper program from the running executable's folder with posix_spawn, with its path as
 * the first argument, and blocks until it ends. A normal exit gives the exit status; a failed
 * start, a failed wait or death by signal gives -1.
 */
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "helper_program.h"

extern char** environ;

namespace quorix::test {
namespace {

std::string OwnFolder() {
  char path[PATH_MAX];
  // readlink writes no terminating null, so the returned length bounds the string; on failure the
  // current folder is used.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  const std::string own(path, static_cast<size_t>(length));
  return own.substr(0, own.rfind('/'));
}

}  // namespace

int RunHelperProgram(const std::string& name, const std::vector<std::string>& arguments) {
  const std::string path = OwnFolder() + "/" + name;
  std::vector<std::string> words{path};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // posix_spawn wants mutable char pointers; they point into words, which must outlive the call.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace quorix::test
