// The manual page of the tool, written from the same option definitions as --help, so the two
// cannot drift apart.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace quorix_tool {

// roff source of section 1 for `app` and its subcommands; `extra` holds further sections, already
// in roff.
std::string ManPage(const CLI::App& app, const std::string& version, const std::string& extra);

}  // namespace quorix_tool
