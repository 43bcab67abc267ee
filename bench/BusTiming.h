// What the main thread spends inside bus calls. A benchmark linked with BusTiming.cpp times
// every transfer, open, close and bus search of the program (usb_control_msg, usb_open,
// usb_close, usb_find_busses, usb_find_devices: its own definitions come before the
// library's), so the program's own CPU can be told from the emulated bus's. The simulated
// logger answers through a socket, and the emulation's side of each call runs in the calling
// thread, which a logger on a real bus does not cost.
#pragma once

namespace bench {

// CPU time of the calling thread spent inside bus calls since it started, in ms.
double BusCpuMs();

}  // namespace bench
