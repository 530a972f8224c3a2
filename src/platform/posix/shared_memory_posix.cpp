#include "platform/shared_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <map>

#include "common/mutex.h"

namespace quorix::platform {
namespace {

std::string PosixName(const std::string& name) {
  return "/" + name;
}

// The descriptor is kept as the handle: it is an int stored in the pointer-sized field.
void* FdToHandle(int fd) {
  return reinterpret_cast<void*>(static_cast<intptr_t>(fd) + 1);
}
int HandleToFd(void* handle) {
  return static_cast<int>(reinterpret_cast<intptr_t>(handle) - 1);
}

void MapWhole(int fd, SharedMemory& memory) {
  memory.handle = FdToHandle(fd);
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_size <= 0) return;
  void* view =
      mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (view == MAP_FAILED) return;
  memory.view = view;
  memory.size = static_cast<size_t>(st.st_size);
}

}  // namespace

bool OpenSharedMemory(const std::string& name, SharedMemory& memory) {
  const int fd = shm_open(PosixName(name).c_str(), O_RDWR, 0);
  if (fd < 0) return false;
  MapWhole(fd, memory);
  return true;
}

bool CreateSharedMemory(const std::string& name, size_t size, SharedMemory& memory) {
  // O_CREAT without O_EXCL: a process racing us to create it simply opens the same object.
  const int fd = shm_open(PosixName(name).c_str(), O_RDWR | O_CREAT, 0666);
  if (fd < 0) return false;
  struct stat st {};
  // Only grow it: a peer may already have mapped and written it.
  if (fstat(fd, &st) != 0 ||
      (static_cast<size_t>(st.st_size) < size && ftruncate(fd, static_cast<off_t>(size)) != 0)) {
    close(fd);
    return false;
  }
  MapWhole(fd, memory);
  return true;
}

bool CreateProcessSharedMemory(const std::string& name, size_t size, SharedMemory& memory) {
  // A memory file without a name in the file system: nothing outside this process can open it,
  // and it goes with the process. Each mapping holds its own descriptor, so CloseSharedMemory
  // treats it like any other.
  static Mutex objects_lock;  // a leaf
  static std::map<std::string, int> objects GUARDED_BY(objects_lock);
  MutexLock lock(objects_lock);
  auto found = objects.find(name);
  if (found == objects.end()) {
    const int fd = memfd_create(name.c_str(), MFD_CLOEXEC);
    if (fd < 0) return false;
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
      close(fd);
      return false;
    }
    found = objects.emplace(name, fd).first;
  }
  const int fd = dup(found->second);
  if (fd < 0) return false;
  MapWhole(fd, memory);
  return true;
}

void RemoveSharedMemoryName(const std::string& name) {
  shm_unlink(PosixName(name).c_str());
}

uint64_t AtomicLoad64(const void* word) {
  return __atomic_load_n(static_cast<const uint64_t*>(word), __ATOMIC_SEQ_CST);
}

void AtomicStore64(void* word, uint64_t value) {
  __atomic_store_n(static_cast<uint64_t*>(word), value, __ATOMIC_SEQ_CST);
}

bool AtomicCompareExchange64(void* word, uint64_t expected, uint64_t desired) {
  return __atomic_compare_exchange_n(static_cast<uint64_t*>(word), &expected, desired, false,
                                     __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

void CloseSharedMemory(SharedMemory& memory) {
  if (memory.view != nullptr) munmap(memory.view, memory.size);
  if (memory.handle != nullptr) close(HandleToFd(memory.handle));
  memory = SharedMemory{};
}

}  // namespace quorix::platform
