#include "camera/file_names.h"

#include "camera/error_reporter.h"
#include "platform/text_conversion.h"

namespace quorix {
namespace {
// The W exports convert into a 1024-byte buffer and keep its last byte free.
constexpr size_t kNarrowFileNameCapacity = 1023;
}  // namespace

std::optional<std::string> NarrowFileName(const char16_t* name, ErrorReporter& errors,
                                          int32_t error) {
  std::optional<std::string> narrow = platform::WideToNarrow(name, kNarrowFileNameCapacity);
  if (!narrow) errors.Record(error);
  return narrow;
}

}  // namespace quorix
