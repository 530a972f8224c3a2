// Main of the test programs: the whole process, and the programs it starts, keep their settings
// in a scratch store of their own, so that test processes can run in parallel.
#include <gtest/gtest.h>

#include "crash_report.h"
#include "scratch_settings.h"

int main(int argc, char** argv) {
  quorix::test::InstallCrashReport();
  quorix::test::StartHangReport();
  testing::InitGoogleTest(&argc, argv);
  const quorix::test::ScratchSettings process_settings;
  return RUN_ALL_TESTS();
}
