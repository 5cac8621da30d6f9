#include "display/waits.h"

#include <string>

#include "base/error.h"

namespace engine {

namespace {
int refusals = 0;  // the main thread's: waits happen on it alone
}

TWaitsRefused::TWaitsRefused() { ++refusals; }
TWaitsRefused::~TWaitsRefused() { --refusals; }

void CheckWaitAllowed(const char* what) {
  if (refusals > 0) throw RuntimeError(std::string(what) + " cannot wait while a script runs");
}

}  // namespace engine
