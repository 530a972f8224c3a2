/*
 * Converts NUL-terminated UTF-16 to UTF-8, joining each surrogate pair into one code point and
 * refusing any unpaired surrogate; the capacity counts the terminator.
 */
#include <cstdint>

#include "platform/text_conversion.h"

namespace quorix::platform {

std::optional<std::string> WideToNarrow(const char16_t* text, size_t capacity) {
  if (text == nullptr) return std::nullopt;
  std::string narrow;
  for (const char16_t* unit = text; *unit != 0; ++unit) {
    uint32_t code = *unit;
    if (code >= 0xDC00 && code <= 0xDFFF) return std::nullopt;  // low surrogate first
    if (code >= 0xD800 && code <= 0xDBFF) {
      // If the high surrogate is the last unit, this reads the terminator, which fails the range
      // check below.
      const uint32_t low = unit[1];
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;  // high surrogate alone
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      ++unit;
    }
    if (code < 0x80) {
      narrow += static_cast<char>(code);
    } else if (code < 0x800) {
      narrow += static_cast<char>(0xC0 | (code >> 6));
      narrow += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      narrow += static_cast<char>(0xE0 | (code >> 12));
      narrow += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      narrow += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      narrow += static_cast<char>(0xF0 | (code >> 18));
      narrow += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      narrow += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      narrow += static_cast<char>(0x80 | (code & 0x3F));
    }
    // Checked after each character so an over-long text stops early; the final check also refuses
    // an empty text when capacity is 0.
    if (narrow.size() + 1 > capacity) return std::nullopt;
  }
  if (narrow.size() + 1 > capacity) return std::nullopt;
  return narrow;
}

}  // namespace quorix::platform
