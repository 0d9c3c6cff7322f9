// The main run loop on the device clock. Nothing in a simulated process
// waits on wall time: timers, delayed work and animations fall due when the
// clock is moved on, which tests and the simulator do explicitly.
//
//   ns::advanceClock(1.0);   // moves the device clock and runs what fell due
#pragma once

#include <functional>

#include "Values.h"

namespace ns {

// Work scheduled on the main run loop. Entries fire in order of due time,
// then of scheduling; a repeating entry is rescheduled by its interval.
// Returns a handle that cancel() accepts.
using RunLoopWork = std::function<void()>;
unsigned long scheduleAfter(double seconds, RunLoopWork work, double repeatInterval = 0);
void cancelScheduled(unsigned long handle);

// Moves the device clock on by seconds, running every entry that falls due
// on the way, each with the clock set to its due time. Pools drain after each.
// A repeating entry catches up a bounded number of fires in one move, then
// jumps to its last due time in it, so a move costs the same however long.
void advanceClock(double seconds);

// The longest move a client may ask of the device clock at once (the
// channel's and the console's `advance`): the clock stays where every time
// it reaches can be shown.
inline constexpr double kLongestAdvance = 86400;

// Runs what is due now without moving the clock (one turn of the loop).
void runLoopOnce();

// Work run at the end of every turn, once what fell due has run, with the
// clock at the turn's end: as a display link fires before each frame, so an
// animation's state is a function of the clock however far it moved.
// Returns a handle that stopObservingTurns() accepts.
unsigned long observeTurns(RunLoopWork work);
void stopObservingTurns(unsigned long handle);

double deviceNow();  // seconds since 1970 on the device clock

}  // namespace ns
