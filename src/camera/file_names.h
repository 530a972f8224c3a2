// The narrow file name of a W export's wide one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quorix {

class ErrorReporter;

// The narrow form of `name`, as it fits a 1024-byte buffer with its last byte free; nothing,
// after recording `error`, when it does not convert or fit.
std::optional<std::string> NarrowFileName(const char16_t* name, ErrorReporter& errors,
                                          int32_t error);

}  // namespace quorix
