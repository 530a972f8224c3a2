// One open camera for a subcommand: emulation when no driver is present, the message window,
// and errors turned into words.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "QuorixSdk.h"
#include "message_window.h"

namespace quorix_tool {

// A failure the tool reports and exits with status 1.
class ToolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SessionOptions {
  int32_t camera = 0;    // device instance, --camera
  int32_t emulate = -1;  // --emulate N; -1: only when no driver is present
};

class Session {
 public:
  explicit Session(const SessionOptions& options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  QuorixHandle handle() const { return handle_; }
  MessageWindow& window() { return window_; }
  bool emulated() const { return emulated_; }
  int32_t camera_number() const { return camera_number_; }

  // Throws ToolError "<what>: <error text>" when result is 0; else returns it.
  int32_t Check(int32_t result, const std::string& what);
  // The newest recorded error in words, or an empty string.
  std::string TakeErrorText();

 private:
  void Open();
  MessageWindow window_;
  QuorixHandle handle_ = 0;
  bool emulated_ = false;
  int32_t camera_number_ = 0;
};

// "message (error N)".
std::string ErrorWords(int32_t error);

// True when standard output is a terminal: live lines then refresh in place, else a log gets one
// line per second.
bool OutputIsTerminal();

// Standard output in binary mode, so frames pass unchanged (Windows turns "\n" into "\r\n").
void SetBinaryStandardOutput();

// Opens a pipe, a device or a file for writing without waiting for a reader: a FIFO that nobody
// reads fails at once. Null on failure, with `nobody_reads` set when that was the reason.
std::FILE* OpenForWritingWithoutWaiting(const std::string& path, bool& nobody_reads);

}  // namespace quorix_tool
