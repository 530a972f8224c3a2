/*
 * Both report functions are empty and return at once.
 */
#include "crash_report.h"

namespace quorix::test {

void InstallCrashReport() {}

void StartHangReport() {}

}  // namespace quorix::test
