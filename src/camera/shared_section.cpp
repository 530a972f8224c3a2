#include "camera/shared_section.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace quorix {
namespace {

bool IsScopeCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

}  // namespace

std::string CSharedSection::ScopeSectionName(const std::string& scope) {
  if (scope.empty() || scope.size() > 64 ||
      !std::all_of(scope.begin(), scope.end(), IsScopeCharacter)) {
    return {};
  }
  return std::string("QuorixEmu.") + scope + "." + kName;
}

bool CSharedSection::OpenClaimSection(bool emulated_cameras) {
  CloseSection();
  if (emulated_cameras) {
    const char* scope = std::getenv(kScopeVariable);
    if (scope == nullptr) {
      return platform::CreateProcessSharedMemory(kName, kSize, memory_) && view() != nullptr;
    }
    const std::string name = ScopeSectionName(scope);
    if (name.empty()) return false;
    return CreateSection(name, kSize) && view() != nullptr;
  }
  // The first process to make the machine-wide section clears the part that peers read.
  if (!OpenSection(kName) && CreateSection(kName, kSize) && view() != nullptr) {
    std::memset(view(), 0, kZeroedOnCreate);
  }
  return view() != nullptr;
}

bool CSharedSection::OpenSection(const std::string& name) {
  CloseSection();
  return platform::OpenSharedMemory(name, memory_);
}

bool CSharedSection::CreateSection(const std::string& name, size_t size) {
  CloseSection();
  return platform::CreateSharedMemory(name, size, memory_);
}

bool CSharedSection::CloseSection() {
  platform::CloseSharedMemory(memory_);
  return true;
}

DeviceSlot* CSharedSection::Slot(int32_t number) const {
  if (memory_.view == nullptr || number < 0 || number >= kSlotCount) return nullptr;
  const size_t offset = kSlotTableOffset + static_cast<size_t>(number) * sizeof(DeviceSlot);
  if (offset + sizeof(DeviceSlot) > memory_.size) return nullptr;
  return reinterpret_cast<DeviceSlot*>(static_cast<char*>(memory_.view) + offset);
}

}  // namespace quorix
