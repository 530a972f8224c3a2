/*
 * Builds a roff manual page from the CLI11 app's own name, description, options and subcommands,
 * so the page lists the same options and help texts as --help. ManPage writes the header, a NAME
 * line taken from the first line of the description, a fixed synopsis, the full description, the
 * global options and then each subcommand with its options, and finally appends the caller's extra
 * sections unchanged. Each piece of text taken from the app passes through Roff, and WriteOptions
 * lists only options whose group is not empty.
 */
#include "man_page.h"

#include <sstream>

namespace quorix_tool {
namespace {

// Text safe in roff: backslashes and hyphens escaped, no line that starts a request.
std::string Roff(const std::string& text) {
  // E.g. ".hidden" becomes "\&.hidden" so roff does not read it as a request, and "-n" becomes
  // "\-n", a real minus sign.
  std::string out;
  bool line_start = true;
  for (const char c : text) {
    if (line_start && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
    // Only the character right after a newline counts as a line start, so a dot inside a sentence
    // stays as it is.
    line_start = c == '\n';
  }
  return out;
}

bool Visible(const CLI::Option* option) {
  // Options placed in the empty group are left out, which drops the hidden --man flag.
  return !option->get_group().empty();
}

void WriteOptions(std::ostringstream& out, const CLI::App& app) {
  for (const CLI::Option* option : app.get_options(Visible)) {
    std::string names = option->get_name(true, true);
    // "INT:INT in [0 - 31]": the checks are in the description already.
    std::string type = option->get_type_name();
    type = type.substr(0, type.find(':'));
    // Flags expect no value, so they get no type after their names; an option with a value gets
    // e.g. "-c,--camera INT".
    if (option->get_expected_min() > 0 && !type.empty()) names += " " + type;
    out << ".TP\n.B " << Roff(names) << "\n" << Roff(option->get_description());
    if (!option->get_default_str().empty()) {
      out << " (default: " << Roff(option->get_default_str()) << ")";
    }
    out << "\n";
  }
}

}  // namespace

std::string ManPage(const CLI::App& app, const std::string& version, const std::string& extra) {
  std::ostringstream out;
  const std::string name = app.get_name();
  out << ".TH " << Roff(name) << " 1 \"\" \"" << Roff(name) << " " << Roff(version)
      << "\" \"User Commands\"\n";
  const std::string description = app.get_description();
  // E.g. "quorix: the Quorix M41 camera from the command line." gives "the Quorix M41 camera from
  // the command line" once the part up to the colon, the leading spaces and the final dot are
  // removed.
  const std::string summary = description.substr(0, description.find('\n'));
  std::string what = summary.substr(summary.find(':') + 1);
  what = what.substr(what.find_first_not_of(' '));
  if (!what.empty() && what.back() == '.') what.pop_back();
  out << ".SH NAME\n" << Roff(name) << " \\- " << Roff(what) << "\n";
  out << ".SH SYNOPSIS\n.B " << Roff(name) << "\n[\\fIOPTIONS\\fR] \\fISUBCOMMAND\\fR "
      << "[\\fISUBCOMMAND OPTIONS\\fR]\n";
  out << ".SH DESCRIPTION\n" << Roff(description) << "\n";
  out << ".SH OPTIONS\n";
  WriteOptions(out, app);
  out << ".SH SUBCOMMANDS\n";
  // The predicate accepts every subcommand, so each one gets its own section in the order it was
  // added.
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    out << ".SS " << Roff(command->get_name()) << "\n" << Roff(command->get_description()) << "\n";
    WriteOptions(out, *command);
  }
  // Appended without Roff because the extra sections are already written in roff.
  out << extra;
  return out.str();
}

}  // namespace quorix_tool
