// Starts a program with a simulated logger on an emulated USB bus, so the program can be
// tried without the hardware:  vrx-sim-launch [--transfer-ms N] PROGRAM [ARGS...]
// The logger is the demo logger (recordings in memory, a live tap signal on a real-time
// clock), answering each transfer in 20 ms, as a slow logger does, so a download takes as long
// as a real one (--transfer-ms 0: at once). The program itself is unmodified; it finds the
// logger through libusb. Its lock files go with the emulated bus, unless VRX_LOCK_DIR names
// a folder for them (a test that looks at them after the program and the bus are gone).
#include "sim/DemoLogger.h"
#include "sim/SimBus.h"

#include <glib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

// The signals that end the launcher, and the end of the program it started: taken by sigwait,
// so that the bus is taken down (its folder under /tmp removed) however the launcher ends.
sigset_t Ends() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&set, s);
  return set;
}

// In the started program, before it runs: no signal blocked, as if started directly.
void UnblockSignals(gpointer) {
  sigset_t none;
  sigemptyset(&none);
  pthread_sigmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread starts (the bus runs its own): every thread keeps them blocked.
  const sigset_t ends = Ends();
  pthread_sigmask(SIG_BLOCK, &ends, nullptr);
  int first = 1;
  long transferUs = 20000;
  if (argc > 2 && std::strcmp(argv[1], "--transfer-ms") == 0) {
    char* end = nullptr;
    const double ms = std::strtod(argv[2], &end);
    if (!end || *end || ms < 0 || ms > 10000) {
      std::fprintf(stderr, "%s: --transfer-ms takes milliseconds from 0 to 10000\n", argv[0]);
      return 2;
    }
    transferUs = static_cast<long>(ms * 1000);
    first = 3;
  }
  if (argc <= first) {
    std::fprintf(stderr, "usage: %s [--transfer-ms N] PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  const char* chosenLockDir = std::getenv("VRX_LOCK_DIR");
  const std::string lockDir = chosenLockDir ? chosenLockDir : "";
  try {
    sim::SimBus bus;
    auto logger = sim::MakeDemoLogger();
    logger->SetRealTime(true);
    logger->SetTransferTime(std::chrono::microseconds(transferUs));
    bus.Plug(logger);

    gchar** env = g_get_environ();
    for (const std::string& kv : bus.ChildEnvironment()) {
      const auto eq = kv.find('=');
      env = g_environ_setenv(env, kv.substr(0, eq).c_str(), kv.substr(eq + 1).c_str(), TRUE);
    }
    if (!lockDir.empty()) env = g_environ_setenv(env, "VRX_LOCK_DIR", lockDir.c_str(), TRUE);
    std::vector<gchar*> args(argv + first, argv + argc);
    args.push_back(nullptr);
    GError* err = nullptr;
    GPid child = 0;
    const gboolean ok = g_spawn_async(
        nullptr, args.data(), env,
        static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_CHILD_INHERITS_STDIN | G_SPAWN_DO_NOT_REAP_CHILD),
        UnblockSignals, nullptr, &child, &err);
    g_strfreev(env);
    if (!ok) {
      std::fprintf(stderr, "cannot start %s: %s\n", argv[first], err ? err->message : "unknown error");
      if (err) g_error_free(err);
      return 127;
    }
    // The program's end gives its status; a signal to the launcher ends it as the signal
    // would, as 128 + the signal, with the bus taken down on the way out. The program gets
    // no signal from here: a signal to the whole group reaches it anyway.
    for (;;) {
      int sig = 0;
      if (sigwait(&ends, &sig) != 0) continue;
      if (sig != SIGCHLD) return 128 + sig;
      int status = 0;
      if (waitpid(child, &status, WNOHANG) != child) continue;
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
