#include "ops/move.h"

#include "control/program.h"
#include "screen/browser.h"

namespace sk {

// Placeholder until move lands: declines like an answered "no".
void MoveTagged(Program& p) {
  if (p.SingleTag) UntagAll(p);
  p.MoveInProgress = 0;
}

}  // namespace sk
