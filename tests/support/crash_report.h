// A crashed test program prints where it crashed and ends at once (under Wine the default handler
// starts a debugger that can wait until the test's time runs out). A hung one can print where each
// of its threads waits, before the test's time-out kills it without a word.
#pragma once

namespace quorix::test {

// Does nothing where the system prints its own report (Linux: the sanitizers, the core dump).
void InstallCrashReport();

// When QUORIX_TEST_STACKS_AFTER holds a number of seconds (scripts/soak sets it) and the program
// still runs after that time, prints the stack of every thread and ends the program with status 4.
// Windows only: on Linux a hung test is looked at with gdb.
void StartHangReport();

}  // namespace quorix::test
