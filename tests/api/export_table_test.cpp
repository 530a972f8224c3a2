// The export table as a program that loads the library at run time sees it: every one of the 124
// names resolves, and the names that are one function resolve to one address.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <set>
#include <string>

#include "QuorixSdk.h"
#include "export_names.h"

namespace quorix::test {
namespace {

// The library this program was linked with, loaded again by name as a plug-in host would.
class LoadedLibrary {
 public:
  LoadedLibrary() {
#if defined(_WIN32)
    handle_ = LoadLibraryA("QuorixSdk_M41RZ_PLD.dll");
#else
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&Quorix_Initialize), &info) != 0) {
      handle_ = dlopen(info.dli_fname, RTLD_NOW | RTLD_LOCAL);
    }
#endif
  }
  ~LoadedLibrary() {
#if defined(_WIN32)
    if (handle_ != nullptr) FreeLibrary(handle_);
#else
    if (handle_ != nullptr) dlclose(handle_);
#endif
  }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  bool loaded() const {
    return handle_ != nullptr;
  }
  const void* Find(std::string_view name) const {
    const std::string text(name);
#if defined(_WIN32)
    return reinterpret_cast<const void*>(GetProcAddress(handle_, text.c_str()));
#else
    return dlsym(handle_, text.c_str());
#endif
  }

 private:
#if defined(_WIN32)
  HMODULE handle_ = nullptr;
#else
  void* handle_ = nullptr;
#endif
};

TEST(ExportTable, EveryNameResolvesAndAliasesAreOneFunction) {
  LoadedLibrary library;
  ASSERT_TRUE(library.loaded());
  std::set<std::string_view> distinct(kExportNames.begin(), kExportNames.end());
  EXPECT_EQ(distinct.size(), 124u);
  std::set<const void*> functions;
  for (std::string_view name : kExportNames) {
    const void* address = library.Find(name);
    EXPECT_NE(address, nullptr) << name;
    functions.insert(address);
  }
  EXPECT_EQ(functions.size(), 119u);  // 124 names, of which 7 are two functions
  for (const auto* aliases : {static_cast<const std::string_view*>(kPostOnlyAliases.data()),
                              static_cast<const std::string_view*>(kZeroFormatAliases.data())}) {
    const size_t count =
        aliases == kPostOnlyAliases.data() ? kPostOnlyAliases.size() : kZeroFormatAliases.size();
    for (size_t i = 1; i < count; ++i) {
      EXPECT_EQ(library.Find(aliases[i]), library.Find(aliases[0])) << aliases[i];
    }
  }
  // The library's own code is what the program linked: one copy, not a second load.
  EXPECT_EQ(library.Find("Quorix_Initialize"), reinterpret_cast<const void*>(&Quorix_Initialize));
}

}  // namespace
}  // namespace quorix::test
