// At the window's start, what interrupted saves left in the folders it writes to goes, read
// on a thread of its own; a save still running in another program keeps its file.
#include <fstream>

#include "../unit/exchange/TempDir.h"
#include "MainFrameFixture.h"
#include "exchange/LastFolder.h"

namespace {

void WriteAged(const std::filesystem::path& path, time_t seconds) {
  std::ofstream(path) << "left behind";
  Age(path.string(), seconds);
}

}  // namespace

TEST_F(MainFrameTest, InterruptedSavesGoAtStart) {
  // The settings folder, the last folder and a recent file's folder, each with a leftover of
  // an ended save, the file of a save running in another process, and one of a save that
  // stopped only now.
  const std::filesystem::path last = dir / "Berichte", work = dir / "Messungen";
  std::filesystem::create_directories(last);
  std::filesystem::create_directories(work);
  // Written as a former run left them (a save here now would count as this folder's clean-up).
  std::ofstream(dir / LAST_FOLDER_FILE_NAME) << last.string() << "\n";
  std::ofstream(work / "keller.kdl") << "";
  std::ofstream(dir / "recent-files.ini") << "file1=" << (work / "keller.kdl").string() << "\n";
  const std::string gone = std::to_string(GonePid()), running = std::to_string(getppid());
  for (const std::filesystem::path& folder : {dir, last, work}) {
    WriteAged(folder / (".vrx-" + gone + "-a1B2c3"), 3600);
    WriteAged(folder / (".vrx-" + running + "-a1B2c3"), 3600);
    WriteAged(folder / (".vrx-" + gone + "-fresh1"), 0);
  }

  Open();
  ASSERT_TRUE(frame->InterruptedSavesRemoved().valid());
  EXPECT_EQ(frame->InterruptedSavesRemoved().get(), 3);
  for (const std::filesystem::path& folder : {dir, last, work}) {
    SCOPED_TRACE(folder.string());
    EXPECT_FALSE(std::filesystem::exists(folder / (".vrx-" + gone + "-a1B2c3")));
    EXPECT_TRUE(std::filesystem::exists(folder / (".vrx-" + running + "-a1B2c3")));
    EXPECT_TRUE(std::filesystem::exists(folder / (".vrx-" + gone + "-fresh1")));
  }
  EXPECT_TRUE(std::filesystem::exists(work / "keller.kdl"));
}
