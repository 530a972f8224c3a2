// get, set and reset of settings by name.
#include <charconv>
#include <cstdio>
#include <string>

#include "commands.h"
#include "settings_table.h"

namespace quorix_tool {
namespace {

const Setting& Lookup(const std::string& name) {
  if (const Setting* s = FindSetting(name)) return *s;
  throw ToolError("unknown setting \"" + name + "\"; \"quorix get\" lists them all");
}

int32_t ParseValue(const std::string& text, const Setting& setting) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    throw ToolError(std::string(setting.name) + " takes a whole number (" + setting.range +
                    "), not \"" + text + "\"");
  }
  return value;
}

void Print(Session& session, const Setting& s) {
  int32_t valid = 0;
  const int32_t value = s.get(session.handle(), &valid);
  if (valid == 0) {
    const std::string why = session.TakeErrorText();
    std::printf("%-17s not readable%s%s\n", s.name, why.empty() ? "" : ": ", why.c_str());
    return;
  }
  std::printf("%-17s %-8d %s\n", s.name, value, s.range);
}

}  // namespace

int RunGet(const SessionOptions& options, const std::vector<std::string>& names) {
  Session session(options);
  if (names.empty()) {
    for (const Setting& s : Settings()) Print(session, s);
  } else {
    for (const std::string& name : names) Print(session, Lookup(name));
  }
  return 0;
}

int RunSet(const SessionOptions& options, const std::vector<std::string>& assignments) {
  if (assignments.empty()) throw ToolError("give NAME=VALUE pairs, e.g. gamma=120");
  Session session(options);
  for (const std::string& assignment : assignments) {
    const size_t equals = assignment.find('=');
    if (equals == std::string::npos) {
      throw ToolError("\"" + assignment + "\" is not NAME=VALUE");
    }
    const Setting& s = Lookup(assignment.substr(0, equals));
    const int32_t value = ParseValue(assignment.substr(equals + 1), s);
    if (s.set(session.handle(), value) == 0) {
      const std::string why = session.TakeErrorText();
      throw ToolError(std::string(s.name) + " = " + std::to_string(value) + " refused (" + s.range +
                      ")" + (why.empty() ? "" : ": " + why));
    }
    Print(session, s);
    if (!s.stored) {
      std::printf("  note: %s is not kept after this run; give it to snap, stream or record\n",
                  s.name);
    }
  }
  return 0;
}

int RunReset(const SessionOptions& options) {
  Session session(options);
  for (const Setting& s : Settings()) {
    if (!s.default_value) continue;
    session.Check(s.set(session.handle(), *s.default_value), std::string("reset ") + s.name);
  }
  std::printf("settings of camera %d reset to their defaults\n", session.camera_number());
  return 0;
}

}  // namespace quorix_tool
