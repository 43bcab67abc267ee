/*
 * Defines the five libusb calls the program makes, so the dynamic linker binds them here first;
 * each finds the next definition with dlsym(RTLD_NEXT) on its first call, runs it, and adds the
 * thread CPU time spent inside to a per-thread total that BusCpuMs returns.
 */
#include "BusTiming.h"

#include <dlfcn.h>
#include <usb.h>

#include "BenchSupport.h"

namespace {
// Per thread, so each thread's figure counts only its own bus calls.
thread_local double t_busCpuMs = 0;
}

double bench::BusCpuMs() { return t_busCpuMs; }

namespace {

// Looks up libusb's own definition of `name` once and runs it, timed.
template <class Call, class... Args>
auto Timed(const char* name, Call& real, Args... args) {
  // Stored in the caller's static, so the lookup runs on the first call only.
  if (!real) real = reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
  const double c0 = bench::ThreadCpuMs();
  const auto result = real(args...);
  // Thread CPU, not wall time: waiting for an answer adds nothing; 12.0 ms before and 12.4 ms
  // after adds 0.4 ms.
  t_busCpuMs += bench::ThreadCpuMs() - c0;
  return result;
}

}  // namespace

extern "C" {

int usb_control_msg(usb_dev_handle* dev, int requesttype, int request, int value, int index, char* bytes, int size,
                    int timeout) {
  static int (*real)(usb_dev_handle*, int, int, int, int, char*, int, int) = nullptr;
  return Timed("usb_control_msg", real, dev, requesttype, request, value, index, bytes, size, timeout);
}

usb_dev_handle* usb_open(struct usb_device* dev) {
  static usb_dev_handle* (*real)(struct usb_device*) = nullptr;
  return Timed("usb_open", real, dev);
}

int usb_close(usb_dev_handle* dev) {
  static int (*real)(usb_dev_handle*) = nullptr;
  return Timed("usb_close", real, dev);
}

int usb_find_busses() {
  static int (*real)() = nullptr;
  return Timed("usb_find_busses", real);
}

int usb_find_devices() {
  static int (*real)() = nullptr;
  return Timed("usb_find_devices", real);
}

}  // extern "C"
