/*
 * Starts a helper program's .exe from the running executable's folder with CreateProcessW. It
 * builds a command line whose quoted words the child's C runtime splits back into the same
 * arguments, waits without limit and returns the exit code, or -1 when the start or the status
 * query fails.
 */
#include <windows.h>

#include <string>
#include <vector>

#include "helper_program.h"

namespace quorix::test {
namespace {

std::wstring Widen(const std::string& text) {
  if (text.empty()) return {};
  // Two passes: the first asks for the UTF-16 length, the second converts into a string of exactly
  // that length.
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::wstring OwnFolder() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // A length of MAX_PATH means the path was cut short, so the current folder is used instead.
  if (length == 0 || length == MAX_PATH) return L".";
  const std::wstring own(path, length);
  return own.substr(0, own.find_last_of(L"\\/"));
}

// One argument as the C runtime's command-line parser reads it back: quoted, with the backslashes
// before a quote doubled.
void AppendQuoted(std::wstring& line, const std::wstring& argument) {
  line += L'"';
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes matter only before a quote: there they are doubled and one more escapes the
    // quote, so a\"b is written as a\\\"b. Elsewhere they pass unchanged.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

}  // namespace

int RunHelperProgram(const std::string& name, const std::vector<std::string>& arguments) {
  const std::wstring path = OwnFolder() + L"\\" + Widen(name) + L".exe";
  std::wstring line;
  AppendQuoted(line, path);
  for (const std::string& argument : arguments) {
    line += L' ';
    AppendQuoted(line, Widen(argument));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // Handles inherited as a console program's are: its standard output reaches the test's.
  if (!CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return -1;
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  const bool exited = GetExitCodeProcess(process.hProcess, &status) != 0;
  CloseHandle(process.hProcess);
  return exited ? static_cast<int>(status) : -1;
}

}  // namespace quorix::test
