#include "scoped_environment.h"

#include <stdlib.h>

#include <utility>

namespace quorix::test {
namespace {

void SetVariable(const std::string& name, const std::string* value) {
#if defined(_WIN32)
  // An empty value removes the variable; the C runtime passes the change on to the process's
  // environment block, which started programs inherit.
  _putenv_s(name.c_str(), value != nullptr ? value->c_str() : "");
#else
  if (value != nullptr) {
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
#endif
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(std::string name, const std::string& value)
    : name_(std::move(name)) {
  if (const char* old = getenv(name_.c_str())) saved_ = old;
  SetVariable(name_, &value);
}

ScopedEnvironment::~ScopedEnvironment() {
  SetVariable(name_, saved_ ? &*saved_ : nullptr);
}

}  // namespace quorix::test
