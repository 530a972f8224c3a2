// Files the library writes by name and completes by seeking back (AVI headers, BMP and TIFF): a
// pipe, a terminal or standard output ("-") cannot take that, so such a target gets the finished
// file from a temporary one.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace quorix_tool {

class StagedOutput {
 public:
  // A pipe or device target is opened here, without waiting: one nobody reads is refused at once
  // with a ToolError that begins with `what` ("record clip.avi").
  StagedOutput(const std::string& target, const std::string& what);
  // Removes the temporary file, delivered or not.
  ~StagedOutput();
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  // True when the library writes a temporary file that Deliver copies to the target.
  bool staged() const { return staged_; }
  // Where the library writes.
  std::string path() const { return staged_ ? staging_.string() : target_; }
  // Where the tool's own words go: never where the file goes.
  std::FILE* text() const { return staged_ ? stderr : stdout; }
  // Copies the finished file to the target; throws ToolError when the target takes less.
  void Deliver();

 private:
  std::string target_;
  bool staged_ = false;
  std::filesystem::path staging_;
  std::FILE* out_ = nullptr;  // the opened target, or null for standard output
};

}  // namespace quorix_tool
