#include <windows.h>

#include <vector>

#include "platform/text_conversion.h"

namespace quorix::platform {

std::optional<std::string> WideToNarrow(const char16_t* text, size_t capacity) {
  if (text == nullptr || capacity == 0 || capacity > 0x7FFFFFFF) return std::nullopt;
  const auto* wide = reinterpret_cast<const wchar_t*>(text);
  std::vector<char> narrow(capacity);
  const int size = static_cast<int>(capacity);
  // Best-fit mapping would turn an unrepresentable character into a look-alike or '?', which can
  // name a different file; such a name is a conversion failure instead.
  BOOL used_default = FALSE;
  int written = WideCharToMultiByte(CP_THREAD_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, narrow.data(),
                                    size, nullptr, &used_default);
  if (written == 0 &&
      (GetLastError() == ERROR_INVALID_FLAGS || GetLastError() == ERROR_INVALID_PARAMETER)) {
    // UTF-8 as the ANSI code page takes neither flag; it reports invalid text itself.
    used_default = FALSE;
    written = WideCharToMultiByte(CP_THREAD_ACP, WC_ERR_INVALID_CHARS, wide, -1, narrow.data(),
                                  size, nullptr, nullptr);
  }
  if (written <= 0 || used_default) return std::nullopt;
  return std::string(narrow.data(), static_cast<size_t>(written - 1));
}

}  // namespace quorix::platform
