#include <windows.h>

#include <cstdio>

#include "crash_report.h"

namespace quorix::test {
namespace {

// Module file name and offset of an address, so that addr2line (or a module's export table) can
// name the function.
void PrintFrame(int depth, DWORD64 address) {
  HMODULE module = nullptr;
  char name[MAX_PATH] = "?";
  if (GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCSTR>(address), &module) &&
      module != nullptr) {
    GetModuleFileNameA(module, name, MAX_PATH);
  }
  const auto base = reinterpret_cast<DWORD64>(module);
  std::fprintf(stderr, "  #%02d %016llx %s+0x%llx\n", depth,
               static_cast<unsigned long long>(address), name,
               static_cast<unsigned long long>(address - base));
}

LONG WINAPI ReportCrash(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  std::fprintf(stderr, "crash: exception 0x%08lx at %p (thread %lu)", record.ExceptionCode,
               record.ExceptionAddress, GetCurrentThreadId());
  if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
    std::fprintf(stderr, ", %s 0x%llx", record.ExceptionInformation[0] == 1 ? "writing" : "reading",
                 static_cast<unsigned long long>(record.ExceptionInformation[1]));
  }
  std::fprintf(stderr, "\n");
  CONTEXT context = *exception->ContextRecord;
  for (int depth = 0; depth < 64 && context.Rip != 0; ++depth) {
    PrintFrame(depth, context.Rip);
    DWORD64 image_base = 0;
    RUNTIME_FUNCTION* function = RtlLookupFunctionEntry(context.Rip, &image_base, nullptr);
    if (function == nullptr) {
      // A leaf function: the return address is on top of the stack.
      context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
      context.Rsp += 8;
      continue;
    }
    void* handler_data = nullptr;
    DWORD64 frame = 0;
    RtlVirtualUnwind(UNW_FLAG_NHANDLER, image_base, context.Rip, function, &context, &handler_data,
                     &frame, nullptr);
  }
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), 3);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void InstallCrashReport() {
  SetUnhandledExceptionFilter(&ReportCrash);
}

}  // namespace quorix::test
