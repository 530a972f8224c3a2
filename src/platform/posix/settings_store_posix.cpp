#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/settings_store.h"

namespace quorix::platform {
namespace {

// Where the registry's root key lives, below the user's configuration directory.
constexpr std::string_view kRootBelowConfig[] = {"Velmat", "QuorixM41TQPLDSdk"};
// Longest value file accepted: a signed 32-bit number, a sign, white space.
constexpr size_t kMaxValueFileBytes = 32;

// The XDG base directory rule: $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.config";
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return std::string(found->pw_dir) + "/.config";
  }
  return {};
}

// One path element that cannot leave its directory. Names starting with a dot are refused too:
// they are the temporary files of writes in progress.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name[0] != '.' && name.find_first_of("/\\") == std::string::npos &&
         name.find('\0') == std::string::npos;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir that accepts a directory made meanwhile by another process or thread. Keys are the
// user's private settings, as the registry's are.
bool MakeDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0700) == 0) return true;
  return errno == EEXIST && IsDirectory(path);
}

const std::string* PathOf(void* handle) {
  return static_cast<const std::string*>(handle);
}

// Parses "  -123\n": an optional sign and decimal digits with white space around. Numbers up to
// 4294967295 are taken as the unsigned 32-bit pattern, as the registry stores them.
std::optional<int32_t> ParseValue(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  const auto last = text.find_last_not_of(" \t\r\n");
  text = text.substr(first, last - first + 1);
  int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (number < INT32_MIN || number > static_cast<int64_t>(UINT32_MAX)) return std::nullopt;
  return static_cast<int32_t>(static_cast<uint32_t>(number));
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

// The handle is the key's directory path on the heap.
SettingsKey::~SettingsKey() {
  Reset();
}

SettingsKey::SettingsKey(SettingsKey&& other) noexcept : handle_(other.handle_) {
  other.handle_ = nullptr;
}

SettingsKey& SettingsKey::operator=(SettingsKey&& other) noexcept {
  if (this != &other) {
    Reset();
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

void SettingsKey::Reset() {
  delete PathOf(handle_);
  handle_ = nullptr;
}

SettingsKey SettingsKey::OpenRoot(SettingsAccess /*access*/) {
  const std::string home = ConfigHome();
  if (home.empty()) return SettingsKey{};
  std::string path = home;
  for (std::string_view element : kRootBelowConfig) (path += '/') += element;
  if (!IsDirectory(path)) return SettingsKey{};
  return SettingsKey{new std::string(std::move(path))};
}

SettingsKey SettingsKey::CreateRoot() {
  const std::string home = ConfigHome();
  if (home.empty()) return SettingsKey{};
  // The configuration directory itself may be missing on a fresh account.
  std::string path;
  for (size_t slash = 1; slash != std::string::npos; slash = home.find('/', slash + 1)) {
    path = home.substr(0, slash);
    if (!path.empty() && !IsDirectory(path) && !MakeDirectory(path)) return SettingsKey{};
  }
  path = home;
  if (!MakeDirectory(path)) return SettingsKey{};
  for (std::string_view element : kRootBelowConfig) {
    (path += '/') += element;
    if (!MakeDirectory(path)) return SettingsKey{};
  }
  return SettingsKey{new std::string(std::move(path))};
}

SettingsKey SettingsKey::Open(const std::string& name, SettingsAccess /*access*/) const {
  if (handle_ == nullptr || !IsPlainName(name)) return SettingsKey{};
  std::string path = *PathOf(handle_) + '/' + name;
  if (!IsDirectory(path)) return SettingsKey{};
  return SettingsKey{new std::string(std::move(path))};
}

SettingsKey SettingsKey::Create(const std::string& name) const {
  if (handle_ == nullptr || !IsPlainName(name)) return SettingsKey{};
  std::string path = *PathOf(handle_) + '/' + name;
  if (!MakeDirectory(path)) return SettingsKey{};
  return SettingsKey{new std::string(std::move(path))};
}

std::optional<int32_t> SettingsKey::Read(const std::string& name) const {
  if (handle_ == nullptr || !IsPlainName(name)) return std::nullopt;
  const std::string path = *PathOf(handle_) + '/' + name;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  char text[kMaxValueFileBytes + 1];
  size_t size = 0;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  while (ok && size < sizeof text) {
    const ssize_t got = read(fd, text + size, sizeof text - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    size += static_cast<size_t>(got);
  }
  close(fd);
  // A longer file is not a value this store wrote.
  if (!ok || size > kMaxValueFileBytes) return std::nullopt;
  return ParseValue(std::string_view(text, size));
}

bool SettingsKey::Write(const std::string& name, int32_t value) const {
  if (handle_ == nullptr || !IsPlainName(name)) return false;
  const std::string& directory = *PathOf(handle_);
  std::string temporary = directory + "/." + name + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  char text[16];
  const auto [end, error] = std::to_chars(text, text + sizeof text - 1, value);
  *end = '\n';
  const bool written =
      error == std::errc() && WriteAll(fd, text, static_cast<size_t>(end - text + 1));
  const bool closed = close(fd) == 0;
  if (written && closed && rename(temporary.c_str(), (directory + '/' + name).c_str()) == 0) {
    return true;
  }
  unlink(temporary.c_str());
  return false;
}

}  // namespace quorix::platform
