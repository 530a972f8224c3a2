// A crashed test program prints where it crashed and ends at once (under Wine the default handler
// starts a debugger that can wait until the test's time runs out).
#pragma once

namespace quorix::test {

// Does nothing where the system prints its own report (Linux: the sanitizers, the core dump).
void InstallCrashReport();

}  // namespace quorix::test
