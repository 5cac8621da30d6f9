// Stop signals: Ctrl+C (SIGINT) and SIGTERM end the program promptly.
//
// The handlers only record the signal and wake whoever waits; the hosts then
// throw ProgramEnd{128 + signal} out of their next pump, wait or delay, so the
// program unwinds and runs its exit handlers. A second signal, once the first
// is recorded, ends the process at once (the default action), so a program
// stuck where it never pumps can still be stopped.
#pragma once

namespace engine::host {

// Installs the handlers once per process (later calls do nothing).
void InstallStopSignals();

// A function that wakes a blocked message wait; the watcher thread calls it
// (not the signal handler) after a stop signal arrives. Null: none.
void SetStopWaker(void (*wake)());

// Throws ProgramEnd{128 + signal} when a stop signal has arrived and has not
// been reported yet; reports each signal once, so exit handlers that pump
// afterwards run normally.
void ThrowIfStopRequested();

// True from the arrival of a stop signal on (also after it was reported).
bool StopSignalArrived();

// Sleeps for `ms` milliseconds of real time, returning early when a stop
// signal arrives. ms <= 0 returns at once.
void SleepUnlessStopped(int ms);

// Forgets a recorded signal (tests).
void ResetStopSignalsForTests();

}  // namespace engine::host
