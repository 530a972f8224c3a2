// Sets one environment variable for the life of the object and puts back what was there before.
// Programs started meanwhile inherit it.
#pragma once

#include <optional>
#include <string>

namespace quorix::test {

class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, const std::string& value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

}  // namespace quorix::test
