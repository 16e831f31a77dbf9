// Another process holding a file's lock the way board software might, until destroyed.
#pragma once
#include <sys/types.h>

#include <string>

namespace sk::test {

class LockHolder {
 public:
  enum Kind { kOfd, kPosix, kFlock };
  LockHolder(const std::string& host_path, Kind kind);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

 private:
  pid_t pid_;
};

}  // namespace sk::test
