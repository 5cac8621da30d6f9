// The program's time: the millisecond clock and delays, from the host.
#pragma once

namespace engine {

int MilliClock();
void DelayMillis(int ms);

}  // namespace engine
