/*
 * Decides at construction whether a target needs staging, which is the case for standard output or
 * an existing file that is not regular. Such a target is opened at once, and a temporary path is
 * picked. The library writes to path(), Deliver copies the temporary file to the target in 1 MiB
 * blocks, and the destructor removes the temporary file.
 */
#include "staged_output.h"

#include <chrono>
#include <fstream>
#include <system_error>
#include <vector>

#include "QuorixExt.h"
#include "QuorixSdk.h"
#include "session.h"

namespace quorix_tool {
namespace {

bool NeedsStaging(const std::string& target) {
  if (target == "-") return true;
  std::error_code error;
  const auto status = std::filesystem::status(target, error);
  // A missing path, one whose status cannot be read, or an existing regular file is written
  // directly.
  return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

}  // namespace

StagedOutput::StagedOutput(const std::string& target, const std::string& what)
    : target_(target), staged_(NeedsStaging(target)) {
  if (!staged_) return;
  if (target_ != "-") {
    bool nobody_reads = false;
    out_ = OpenForWritingWithoutWaiting(target_, nobody_reads);
    if (out_ == nullptr) {
      throw ToolError(what + ": " + QuorixExt_ErrorText(QUORIX_ERR_FILE) +
                      (nobody_reads ? " (nobody reads it)" : ""));
    }
  }
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  staging_ = std::filesystem::temp_directory_path() / ("quorix-" + std::to_string(stamp) + ".tmp");
}

StagedOutput::~StagedOutput() {
  if (out_ != nullptr) std::fclose(out_);
  std::error_code ignored;
  if (staged_) std::filesystem::remove(staging_, ignored);
}

void StagedOutput::Deliver() {
  if (!staged_) return;
  std::ifstream in(staging_, std::ios::binary);
  std::FILE* out = stdout;
  if (out_ == nullptr) {
    SetBinaryStandardOutput();
  } else {
    out = out_;
    // Clearing out_ hands the file to this call, so the destructor does not close it again.
    out_ = nullptr;
  }
  std::vector<char> block(1 << 20);
  bool ok = static_cast<bool>(in);
  while (ok && in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const auto got = static_cast<size_t>(in.gcount());
    ok = std::fwrite(block.data(), 1, got, out) == got;
  }
  // A failed flush or close also fails delivery, and both are still done after a failed write.
  ok = std::fflush(out) == 0 && ok;
  if (out != stdout) ok = std::fclose(out) == 0 && ok;
  if (!ok) throw ToolError("could not write all of it to " + target_);
}

}  // namespace quorix_tool
