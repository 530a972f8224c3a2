#include "session.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "QuorixEmu.h"
#include "QuorixExt.h"

namespace quorix_tool {
namespace {

constexpr int32_t kEnumEntries = 32;
constexpr int32_t kEnumEntryBytes = 256;

int32_t CountCameras(QuorixHandle handle) {
  std::vector<char> entries(kEnumEntries * kEnumEntryBytes);
  return Quorix_EnumDevice(handle, entries.data());
}

}  // namespace

std::string ErrorWords(int32_t error) {
  return std::string(QuorixExt_ErrorText(error)) + " (error " + std::to_string(error) + ")";
}

bool OutputIsTerminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stdout)) != 0;
#else
  return isatty(fileno(stdout)) != 0;
#endif
}

void SetBinaryStandardOutput() {
#if defined(_WIN32)
  _setmode(_fileno(stdout), _O_BINARY);
#endif
}

std::FILE* OpenForWritingWithoutWaiting(const std::string& path, bool& nobody_reads) {
  nobody_reads = false;
#if defined(_WIN32)
  return std::fopen(path.c_str(), "wb");
#else
  const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    nobody_reads = errno == ENXIO;
    return nullptr;
  }
  // Open, the writes may wait for the reader as on any pipe.
  const int flags = fcntl(fd, F_GETFL);
  std::FILE* file =
      flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? fdopen(fd, "wb") : nullptr;
  if (file == nullptr) close(fd);
  return file;
#endif
}

Session::Session(const SessionOptions& options) : camera_number_(options.camera) {
  if (options.camera < 0 || options.camera >= QUORIX_EMU_MAX_CAMERAS) {
    throw ToolError("--camera must lie between 0 and 31");
  }
  if (options.emulate >= 0) {
    if (options.emulate == 0 || options.emulate > QUORIX_EMU_MAX_CAMERAS) {
      throw ToolError("--emulate takes 1 to 32 cameras");
    }
    QuorixEmu_Configure(options.emulate);
  }
  handle_ = Quorix_Initialize(window_.handle());
  if (handle_ == 0) throw ToolError("the library could not make a camera object");
  // No driver and no emulation asked for (always so on Linux): one emulated camera, so that every
  // subcommand works out of the box.
  if (QuorixEmu_IsEnabled() == 0 && CountCameras(handle_) == 0) {
    Quorix_Release(handle_);
    std::fprintf(stderr, "quorix: no camera driver found, using one emulated camera\n");
    QuorixEmu_Configure(1);
    handle_ = Quorix_Initialize(window_.handle());
    if (handle_ == 0) throw ToolError("the library could not make a camera object");
  }
  emulated_ = QuorixEmu_IsEnabled() != 0;
  TakeErrorText();  // what initialisation recorded is reported by the first real use
  if (CountCameras(handle_) == 0) throw ToolError("no camera found");
  if (options.camera != 0) {
    Check(Quorix_SetDeviceNumber(handle_, options.camera),
          "camera " + std::to_string(options.camera));
    // The camera object loaded camera 0's stored window and format: this camera captures with
    // its own, where set stores them.
    QuorixExt_LoadVideoFormat(handle_);
  }
}

Session::~Session() {
  if (handle_ != 0) Quorix_Release(handle_);
}

std::string Session::TakeErrorText() {
  const int32_t error = Quorix_GetLastError(handle_);
  std::string text = error == 0 ? std::string() : ErrorWords(error);
  while (Quorix_GetLastError(handle_) != 0) {
  }
  return text;
}

int32_t Session::Check(int32_t result, const std::string& what) {
  if (result != 0) return result;
  std::string text = TakeErrorText();
  throw ToolError(what + ": " + (text.empty() ? "failed" : text));
}

}  // namespace quorix_tool
