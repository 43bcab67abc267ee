// The simulated logger's launcher: it passes on how the program it started ended, and however
// it ends itself, its emulated bus goes with it (no folder left under /tmp).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "exchange/TempDir.h"

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The launcher running `script` in /bin/sh, in a process group of its own.
pid_t Launch(const std::string& script) {
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    execl(VRX_SIM_LAUNCH, VRX_SIM_LAUNCH, "--transfer-ms", "0", "/bin/sh", "-c", script.c_str(), nullptr);
    _exit(127);
  }
  setpgid(pid, pid);
  return pid;
}

// What the program wrote into `file` (its bus's folder), once it has written it whole.
std::string WaitForLine(const std::string& file) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(file);
    std::string line;
    if (std::getline(in, line) && in.good()) return line;  // the line's end came too
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a look each millisecond, not a spin
  }
  return "";
}

class SimLaunch : public ::testing::Test {
 protected:
  // The script's first step: the bus's folder, as the program sees it, into the file.
  std::string Tell() const { return "echo \"$UMOCKDEV_DIR\" > " + m_file + "; "; }

  TempDir m_dir;
  const std::string m_file = m_dir.File("bus");
};

TEST_F(SimLaunch, PassesOnHowTheProgramEnded) {
  struct Case {
    const char* script;
    int status;
  };
  // The program is started with no signal blocked: its own SIGTERM ends it.
  const Case cases[] = {{"exit 0", 0}, {"exit 3", 3}, {"kill -TERM $$; exit 0", 128 + SIGTERM}};
  for (const Case& c : cases) {
    const pid_t launcher = Launch(Tell() + c.script);
    int status = 0;
    ASSERT_EQ(waitpid(launcher, &status, 0), launcher);
    ASSERT_TRUE(WIFEXITED(status)) << c.script;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.script;
    const std::string bus = WaitForLine(m_file);
    EXPECT_EQ(bus.rfind("/tmp/umockdev.", 0), 0u) << c.script << ": " << bus;
    EXPECT_FALSE(Exists(bus)) << c.script << ": " << bus;
    unlink(m_file.c_str());
  }
}

TEST_F(SimLaunch, ASignalEndsItAndTakesTheBusAlong) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    const pid_t launcher = Launch(Tell() + "exec sleep 600");
    const std::string bus = WaitForLine(m_file);
    ASSERT_TRUE(Exists(bus)) << sig << ": " << bus;
    kill(launcher, sig);  // the launcher alone: the program goes on
    int status = 0;
    ASSERT_EQ(waitpid(launcher, &status, 0), launcher);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + sig) << sig << ": " << status;
    EXPECT_FALSE(Exists(bus)) << sig << ": " << bus;
    kill(-launcher, SIGKILL);  // the program left behind
    unlink(m_file.c_str());
  }
}

}  // namespace
