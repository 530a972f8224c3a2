// get, set and reset of settings by name.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "commands.h"
#include "settings_table.h"

namespace quorix_tool {
namespace {

const Setting& Lookup(const std::string& name) {
  // The table is searched first, so the old name gives its hint only while no setting is called
  // "exposure".
  if (const Setting* s = FindSetting(name)) return *s;
  if (name == "exposure") {
    throw ToolError(
        "\"exposure\" is now \"exposure-us\" (microseconds) or \"shutter\" (the raw value, "
        "larger is shorter)");
  }
  throw ToolError("unknown setting \"" + name + "\"; \"quorix get\" lists them all");
}

int32_t ParseValue(const std::string& text, const Setting& setting) {
  int32_t value = 0;
  // from_chars accepts a leading minus but no plus or spaces, and gives an error for values
  // outside int32_t, such as 3000000000.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing text such as "12abc" is refused because end must reach the end of the string.
  if (error != std::errc() || end != text.data() + text.size()) {
    throw ToolError(std::string(setting.name) + " takes a whole number (" + setting.range +
                    "), not \"" + text + "\"");
  }
  return value;
}

nlohmann::json JsonValue(Session& session, const Setting& s) {
  int32_t valid = 0;
  const int32_t value = s.get(session.handle(), &valid);
  // Any error text left by a failed read is taken and dropped; the JSON shows only null.
  session.TakeErrorText();
  return valid != 0 ? nlohmann::json(value) : nlohmann::json(nullptr);
}

void Print(Session& session, const Setting& s) {
  int32_t valid = 0;
  const int32_t value = s.get(session.handle(), &valid);
  if (valid == 0) {
    const std::string why = session.TakeErrorText();
    // The library's reason follows a colon only when there is one.
    std::printf("%-17s not readable%s%s\n", s.name, why.empty() ? "" : ": ", why.c_str());
    return;
  }
  std::printf("%-17s %-8d %s\n", s.name, value, s.range);
}

}  // namespace

int RunGet(const SessionOptions& options, const std::vector<std::string>& names, bool json) {
  Session session(options);
  if (json) {
    // One object, name to value (null when not readable), in the order of the table.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    if (names.empty()) {
      for (const Setting& s : Settings()) out[s.name] = JsonValue(session, s);
    } else {
      // A name given twice writes the same key again, so it appears once in the object.
      for (const std::string& name : names)
        out[Lookup(name).name] = JsonValue(session, Lookup(name));
    }
    std::printf("%s\n", out.dump(2).c_str());
    return 0;
  }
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
  std::vector<const Setting*> changed;
  const auto named = [&](const char* name) {
    return std::find_if(changed.begin(), changed.end(), [&](const Setting* s) {
             return std::string(s->name) == name;
           }) != changed.end();
  };
  // Read back after the assignments: what the next capture will use. The exposure time follows
  // the shutter value and the clock, so a change of either shows it too.
  const auto print_changed = [&] {
    // After "set shutter=500", the exposure-us line is appended so the new exposure shows after
    // the shutter line.
    if ((named("clock") || named("shutter")) && !named("exposure-us")) {
      changed.push_back(FindSetting("exposure-us"));
    }
    if (named("exposure-us") && !named("shutter")) changed.push_back(FindSetting("shutter"));
    for (const Setting* s : changed) {
      Print(session, *s);
      // Settings that are not stored last only as long as this session.
      if (!s->stored) {
        std::printf("  note: %s is not kept after this run; give it to snap, stream or record\n",
                    s->name);
      }
    }
  };
  for (const std::string& assignment : assignments) {
    const size_t equals = assignment.find('=');
    if (equals == std::string::npos) {
      // What the earlier assignments changed is printed before the error.
      print_changed();
      throw ToolError("\"" + assignment + "\" is not NAME=VALUE");
    }
    const Setting& s = Lookup(assignment.substr(0, equals));
    const int32_t value = ParseValue(assignment.substr(equals + 1), s);
    // A zero result means the library refused the value.
    if (s.set(session.handle(), value) == 0) {
      const std::string why = session.TakeErrorText();
      print_changed();  // the assignments before this one took effect
      throw ToolError(std::string(s.name) + " = " + std::to_string(value) + " refused (" + s.range +
                      ")" + (why.empty() ? "" : ": " + why));
    }
    // A setting assigned twice is listed once, in the order of its first assignment.
    if (!named(s.name)) changed.push_back(&s);
  }
  print_changed();
  return 0;
}

int RunReset(const SessionOptions& options) {
  Session session(options);
  for (const Setting& s : Settings()) {
    // Settings without a default are left unchanged.
    if (!s.default_value) continue;
    // The first refusal throws, and the defaults already set stay in place.
    session.Check(s.set(session.handle(), *s.default_value), std::string("reset ") + s.name);
  }
  std::printf("settings of camera %d reset to their defaults\n", session.camera_number());
  return 0;
}

}  // namespace quorix_tool
