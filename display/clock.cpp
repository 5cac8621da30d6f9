// The program's time, from the host.
#include "display/clock.h"

#include "display/graphics.h"
#include "display/waits.h"
#include "host/host.h"

namespace engine {

int MilliClock() { return host::TheHost().MilliClock(); }

void DelayMillis(int ms) {
  if (ms < 0) return;
  CheckWaitAllowed("DelayMillis");
  RunBeforeShowFunctions();  // what was drawn shows while the program waits
  host::TheHost().DelayMillis(ms);
}

}  // namespace engine
