// The handshake between the camera-claim tests and their claim_racer processes, through files in
// a scratch folder: the test writes "go-R" to start round R in every racer at once, each racer
// answers "result-R-NAME" (its start's result and errors), the test writes "stop-R", and each
// racer stops what it started and answers "stopped-R-NAME". Files appear whole (written, then
// renamed), so a reader never sees half of one.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace quorix::test::claim_handshake {

inline constexpr std::chrono::seconds kWaitLimit{60};  // a round takes milliseconds

inline std::string RoundFile(const std::string& folder, const std::string& what, int round,
                             const std::string& name = {}) {
  std::string file = what + "-" + std::to_string(round);
  if (!name.empty()) file += "-" + name;
  return (std::filesystem::path(folder) / file).string();
}

inline void Write(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".partial";
  std::ofstream(temporary, std::ios::binary) << text;
  std::filesystem::rename(temporary, path);
}

// The file's text once it exists; nothing if it does not appear within the wait limit.
inline std::optional<std::string> WaitFor(const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

}  // namespace quorix::test::claim_handshake
