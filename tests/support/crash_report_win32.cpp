/*
 * Prints stack traces on Windows x64. ReportCrash is installed as the unhandled-exception filter;
 * it prints the fault and the faulting thread's stack, then ends the process with status 3.
 * StartHangReport starts a watcher thread that sleeps for the configured time, then suspends each
 * other thread in turn, prints its stack, and ends the process with status 4. Both paths print
 * through PrintStack, which unwinds with the system's function tables and prints each frame as
 * module plus offset through PrintFrame.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>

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
  // If the address lies in no module, module stays null and name stays "?". The offset printed is
  // then the absolute address.
  const auto base = reinterpret_cast<DWORD64>(module);
  std::fprintf(stderr, "  #%02d %016llx %s+0x%llx\n", depth,
               static_cast<unsigned long long>(address), name,
               static_cast<unsigned long long>(address - base));
}

// The context is taken by value, so unwinding only changes this copy. The walk stops after 64
// frames or when Rip reaches 0.
void PrintStack(CONTEXT context) {
  for (int depth = 0; depth < 64 && context.Rip != 0; ++depth) {
    PrintFrame(depth, context.Rip);
    DWORD64 image_base = 0;
    RUNTIME_FUNCTION* function = RtlLookupFunctionEntry(context.Rip, &image_base, nullptr);
    if (function == nullptr) {
      // A leaf function: the return address is on top of the stack.
      context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
      // Popping the 8-byte return address brings the leaf's caller's frame into context.
      context.Rsp += 8;
      continue;
    }
    void* handler_data = nullptr;
    DWORD64 frame = 0;
    // The unwind rewrites context in place with the caller's Rip and Rsp, and the next loop pass
    // prints that frame.
    RtlVirtualUnwind(UNW_FLAG_NHANDLER, image_base, context.Rip, function, &context, &handler_data,
                     &frame, nullptr);
  }
  std::fflush(stderr);
}

LONG WINAPI ReportCrash(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  std::fprintf(stderr, "crash: exception 0x%08lx at %p (thread %lu)", record.ExceptionCode,
               record.ExceptionAddress, GetCurrentThreadId());
  if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
    // Only the value 1 in the first parameter is printed as writing; any other value is printed as
    // reading. The second parameter is the address that was accessed.
    std::fprintf(stderr, ", %s 0x%llx", record.ExceptionInformation[0] == 1 ? "writing" : "reading",
                 static_cast<unsigned long long>(record.ExceptionInformation[1]));
  }
  std::fprintf(stderr, "\n");
  PrintStack(*exception->ContextRecord);
  // The process ends here with status 3, so neither a debugger nor any other handler runs.
  TerminateProcess(GetCurrentProcess(), 3);
  return EXCEPTION_EXECUTE_HANDLER;
}

// Every other thread of the process, each stopped while its stack is read.
void PrintEveryStack() {
  // The snapshot lists the threads of every process, so the loop keeps only those of this process.
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    // The current thread is skipped: suspending itself would stop the report.
    if (entry.th32OwnerProcessID != GetCurrentProcessId() ||
        entry.th32ThreadID == GetCurrentThreadId()) {
      continue;
    }
    HANDLE thread =
        OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_QUERY_INFORMATION, FALSE,
                   entry.th32ThreadID);
    if (thread == nullptr) continue;
    if (SuspendThread(thread) != static_cast<DWORD>(-1)) {
      CONTEXT context{};
      context.ContextFlags = CONTEXT_FULL;
      if (GetThreadContext(thread, &context)) {
        // The address first: walking the stack looks modules up, which a thread that holds the
        // loader's lock would stop.
        std::fprintf(stderr, "thread %lu at %016llx:\n", entry.th32ThreadID,
                     static_cast<unsigned long long>(context.Rip));
        std::fflush(stderr);
        PrintStack(context);
      }
      // The thread is resumed whether or not its context could be read.
      ResumeThread(thread);
    }
    CloseHandle(thread);
  }
  CloseHandle(snapshot);
}

DWORD WINAPI WatchForHang(void* parameter) {
  // The number of seconds travels in the pointer value itself, so nothing needs to be allocated or
  // freed.
  const DWORD seconds = static_cast<DWORD>(reinterpret_cast<uintptr_t>(parameter));
  Sleep(seconds * 1000);
  std::fprintf(stderr, "hang: still running after %lu s; the stacks of its threads:\n", seconds);
  PrintEveryStack();
  TerminateProcess(GetCurrentProcess(), 4);
  return 0;
}

}  // namespace

void InstallCrashReport() {
  SetUnhandledExceptionFilter(&ReportCrash);
}

void StartHangReport() {
  const char* text = std::getenv("QUORIX_TEST_STACKS_AFTER");
  const long seconds = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
  // Text that is not a number gives 0, so no watcher starts. The upper bound of 86400 keeps
  // seconds * 1000 within a DWORD for Sleep.
  if (seconds <= 0 || seconds > 86400) return;
  HANDLE watcher =
      CreateThread(nullptr, 0, &WatchForHang,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(seconds)), 0, nullptr);
  // Closing the handle does not stop the thread; it keeps running detached.
  if (watcher != nullptr) CloseHandle(watcher);
}

}  // namespace quorix::test
