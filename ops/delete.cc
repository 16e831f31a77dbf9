#include "ops/delete.h"

#include "control/program.h"
#include "screen/browser.h"

namespace sk {

// Placeholder until delete lands: declines like an answered "no".
void DeleteTagged(Program& p) {
  if (p.SingleTag) UntagAll(p);
  p.DeleteMode = 0;
}

}  // namespace sk
