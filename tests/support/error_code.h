// The DOS error code a call throws, for tests of the file layers.
#pragma once
#include "platform/errors.h"

namespace sk::test {

// 0 when the call returns normally.
int CodeOf(auto&& call) {
  try {
    call();
  } catch (const DosError& e) {
    return e.code;
  }
  return 0;
}

}  // namespace sk::test
