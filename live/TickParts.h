// Where a live tick's time goes: the main thread's CPU time of each part of the last tick, so
// that the long-run benchmark can name the parts of its slowest ticks. A few clock reads a tick.
#pragma once

#include <time.h>

struct LiveTickParts {
  double transfer = 0;  // the session's tick: the block read over the bus and unpacked
  double journal = 0;   // the samples written to the live journal
  double decode = 0;    // the raw samples converted and appended, the readouts
  double list = 0;      // the recording list's rows
  double curves = 0;    // the curves extended by the new samples

  static double ThreadCpuMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
  }
};
