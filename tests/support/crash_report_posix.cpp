#include "crash_report.h"

namespace quorix::test {

void InstallCrashReport() {}

}  // namespace quorix::test
