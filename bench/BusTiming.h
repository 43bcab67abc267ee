// What the main thread spends inside bus calls. A benchmark linked with BusTiming.cpp times
// every usb_control_msg of the program (its own definition comes before the library's), so
// the program's own CPU can be told from the emulated bus's: the simulated logger answers
// through a socket and its replies are unpacked in the calling thread, which a logger on a
// real bus does not cost.
#pragma once

namespace bench {

// CPU time of the calling thread spent inside bus calls since it started, in ms.
double BusCpuMs();

}  // namespace bench
