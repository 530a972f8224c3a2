#include "camera/shared_section.h"

namespace quorix {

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
