// What a core step tells whoever drives it before work the operator should see announced: the
// screens draw and show it at once, the batch commands let it pass.
#pragma once
#include <string_view>

namespace sk {

class Progress {
 public:
  virtual ~Progress() = default;
  // `step` ("Reading") is about to begin on `name` (a list's file name).
  virtual void Begin(std::string_view step, std::string_view name) = 0;
};

// For callers with nobody to tell.
class NoProgress : public Progress {
 public:
  void Begin(std::string_view, std::string_view) override {}
};

}  // namespace sk
