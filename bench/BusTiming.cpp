#include "BusTiming.h"

#include <dlfcn.h>
#include <usb.h>

#include "BenchSupport.h"

namespace {
thread_local double t_busCpuMs = 0;
}

double bench::BusCpuMs() { return t_busCpuMs; }

extern "C" int usb_control_msg(usb_dev_handle* dev, int requesttype, int request, int value, int index, char* bytes,
                               int size, int timeout) {
  using Call = int (*)(usb_dev_handle*, int, int, int, int, char*, int, int);
  static const Call real = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "usb_control_msg"));
  const double c0 = bench::ThreadCpuMs();
  const int result = real(dev, requesttype, request, value, index, bytes, size, timeout);
  t_busCpuMs += bench::ThreadCpuMs() - c0;
  return result;
}
