// A web page gets no stop signals: closing or reloading the tab ends it.
#include <emscripten.h>

#include "host/stop_request.h"
#include "host/stop_signals.h"

namespace engine::host {

void InstallStopSignals() {}

void SleepUnlessStopped(int ms) {
  if (ms > 0) emscripten_sleep(static_cast<unsigned>(ms));
}

void ResetStopSignalsForTests() { ForgetStopRequest(); }

}  // namespace engine::host
