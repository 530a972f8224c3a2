// Runs one of the test suite's helper programs (built beside the test program) and waits for it.
// The program is started directly, by its full path, not through a shell: under Wine the command
// interpreter now and then failed to find a program in the current folder when two were started
// at once.
#pragma once

#include <string>
#include <vector>

namespace quorix::test {

// Runs `name` (without ".exe") from the test program's own folder with `arguments`, each passed as
// one argument. Its exit status, or -1 when it could not be started or did not exit by itself.
// It inherits the environment, standard output and standard error.
int RunHelperProgram(const std::string& name, const std::vector<std::string>& arguments);

}  // namespace quorix::test
