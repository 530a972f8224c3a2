// The handshake between the camera-claim tests and their claim_racer processes, through files in
// a scratch folder: the test writes "go-R" to start round R in every racer at once, each racer
// answers "result-R-NAME" (its start's result and errors), the test writes "stop-R", and each
// racer stops what it started and answers "stopped-R-NAME". Files are written under another name
// and renamed, and end with a line "end": a reader takes a file only once it has all of it.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

namespace quorix::test::claim_handshake {

inline constexpr std::chrono::seconds kWaitLimit{60};  // a round takes milliseconds

inline std::string RoundFile(const std::string& folder, const std::string& what, int round,
                             const std::string& name = {}) {
  std::string file = what + "-" + std::to_string(round);
  if (!name.empty()) file += "-" + name;
  return (std::filesystem::path(folder) / file).string();
}

inline constexpr std::string_view kEnd = "\nend\n";

// Publishes the file whole. A rename that fails (on Windows a file another process is reading at
// that moment cannot be replaced) is tried again: a lost message would leave the peer waiting out
// its limit.
inline void Write(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".partial";
  // Opened so that no child process inherits it: a racer started at this moment would otherwise
  // hold the file open for its whole life, and Windows cannot rename a file another process holds.
#if defined(_WIN32)
  const char* const mode = "wbN";
#else
  const char* const mode = "wbe";
#endif
  if (std::FILE* file = std::fopen(temporary.c_str(), mode)) {
    std::fputs(text.c_str(), file);
    std::fwrite(kEnd.data(), 1, kEnd.size(), file);
    std::fclose(file);
  }
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  std::error_code error;
  for (int tries = 1;; ++tries) {
    std::filesystem::rename(temporary, path, error);
    if (!error || std::chrono::steady_clock::now() > deadline) break;
    if (tries == 1)
      std::fprintf(stderr, "handshake: %s: %s, trying again\n", path.c_str(),
                   error.message().c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The file's text once all of it is there; nothing if it is not within the wait limit.
inline std::optional<std::string> WaitFor(const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  for (;;) {
    std::ifstream file(path, std::ios::binary);
    if (file) {
      std::ostringstream text;
      text << file.rdbuf();
      const std::string whole = text.str();
      if (whole.size() >= kEnd.size() &&
          whole.compare(whole.size() - kEnd.size(), kEnd.size(), kEnd) == 0) {
        return whole.substr(0, whole.size() - kEnd.size());
      }
    }
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace quorix::test::claim_handshake
