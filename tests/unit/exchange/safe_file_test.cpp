// The safe writer's edges: long names, the temporary files of interrupted saves, symbolic
// links, and the reader of our small files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "FileErrors.h"
#include "SafeFile.h"
#include "TempDir.h"

namespace {

bool Write(const std::string& path, const std::string& data, std::string* error = nullptr) {
  SafeFileWriter out(path);
  out.Write(data);
  const bool ok = out.Finish();
  if (error) *error = out.Error();
  return ok;
}

}  // namespace

// Any name the folder takes can be saved: the temporary name does not grow with it. A name
// the folder cannot take is refused before anything is written.
TEST(SafeFile, NamesUpToTheLimitAndNoFurther) {
  TempDir dir;
  for (size_t length : {size_t{200}, size_t{248}, size_t{255}}) {
    const std::string path = dir.File(std::string(length, 'n'));
    EXPECT_TRUE(Write(path, "x")) << length;
    EXPECT_EQ(ReadAll(path), "x") << length;
    std::filesystem::remove(path);
  }
  SafeFileWriter tooLong(dir.File(std::string(256, 'n')));
  EXPECT_FALSE(tooLong.Ok());
  EXPECT_EQ(tooLong.ErrorNumber(), ENAMETOOLONG);
  EXPECT_EQ(dir.Count(), 0u);  // not even a temporary file
  EXPECT_NE(CannotSaveText(dir.File("x"), ENAMETOOLONG).find("der Name ist zu lang"), std::string::npos);
}

// The next save into a folder removes what interrupted saves left there, and nothing else:
// not another program's files, not a save still running (its process lives), not one that
// stopped a moment ago, not someone else's file.
TEST(SafeFile, TemporariesOfInterruptedSavesGoAtTheNextSave) {
  TempDir dir;
  const pid_t gone = GonePid();
  const std::string dead = ".vrx-" + std::to_string(gone) + "-a1B2c3";
  struct Case {
    std::string name;
    bool removed;
  } const cases[] = {
      {dead, true},
      {".vrx-" + std::to_string(gone) + "-zzzzzz", true},
      {".vrx-" + std::to_string(getppid()) + "-a1B2c3", false},  // a running process
      {".vrx-" + std::to_string(gone) + "-a1B2c", false},        // not our pattern
      {".vrx-" + std::to_string(gone) + "-a1B2c3.kdl", false},
      {".vrx--a1B2c3", false},
      {"vrx-" + std::to_string(gone) + "-a1B2c3", false},
      {".messung.kdl.a1B2c3", false},
      {"messung.kdl", false},
  };
  for (const Case& c : cases) {
    WriteAll(dir.File(c.name), "left behind");
    Age(dir.File(c.name), 3600);
  }
  // One that stopped only now, and a folder of the pattern's name.
  const std::string fresh = ".vrx-" + std::to_string(gone) + "-fresh1";
  WriteAll(dir.File(fresh), "just now");
  const std::string folder = ".vrx-" + std::to_string(gone) + "-folder";
  std::filesystem::create_directory(dir.File(folder));

  ASSERT_TRUE(Write(dir.File("neu.kdl"), "data"));
  for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(dir.File(c.name)), !c.removed) << c.name;
  EXPECT_TRUE(std::filesystem::exists(dir.File(fresh)));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File(folder)));

  pid_t pid = 0;
  EXPECT_TRUE(IsTemporaryFileName(dead, pid));
  EXPECT_EQ(pid, gone);
  EXPECT_FALSE(IsTemporaryFileName(".vrx-99999999999-a1B2c3", pid));

  // Another user's file of the pattern stays.
  if (geteuid() == 0) {
    const std::string foreign = dir.File(".vrx-" + std::to_string(gone) + "-other1");
    WriteAll(foreign, "theirs");
    ASSERT_EQ(chown(foreign.c_str(), 12345, 12345), 0);
    Age(foreign, 3600);
    EXPECT_EQ(RemoveStaleTemporaries(dir.Path(), time(nullptr) - 60), 0);
    EXPECT_TRUE(std::filesystem::exists(foreign));
  }
}

// At the start of the window and of vrx-cli the same clean-up runs ahead in the folders they
// write to, each once; a save there soon after does not read the folder again.
TEST(SafeFile, InterruptedSavesGoAtStartByTheSameRule) {
  TempDir one, two;
  const pid_t gone = GonePid();
  const std::string stale = ".vrx-" + std::to_string(gone) + "-a1B2c3";
  const std::string running = ".vrx-" + std::to_string(getppid()) + "-a1B2c3";
  const std::string fresh = ".vrx-" + std::to_string(gone) + "-fresh1";
  for (const TempDir* dir : {&one, &two}) {
    for (const std::string& name : {stale, running}) {
      WriteAll(dir->File(name), "left behind");
      Age(dir->File(name), 3600);
    }
    WriteAll(dir->File(fresh), "just now");
  }
  // A folder named twice, with a trailing slash, one that is not there, and none.
  EXPECT_EQ(RemoveInterruptedSaves({one.Path() + "/", two.Path(), two.Path(), one.File("weg"), ""}), 2);
  for (const TempDir* dir : {&one, &two}) {
    EXPECT_FALSE(std::filesystem::exists(dir->File(stale)));
    EXPECT_TRUE(std::filesystem::exists(dir->File(running)));  // its process still runs
    EXPECT_TRUE(std::filesystem::exists(dir->File(fresh)));
  }
  // Just cleaned: the next save there leaves the folder unread.
  WriteAll(one.File(stale), "left behind");
  Age(one.File(stale), 3600);
  ASSERT_TRUE(Write(one.File("neu.kdl"), "data"));
  EXPECT_TRUE(std::filesystem::exists(one.File(stale)));
  EXPECT_EQ(RemoveInterruptedSaves({one.Path()}), 0);

  struct Case {
    const char *path, *folder;
  };
  for (const Case& c : {Case{"bericht.pdf", "."}, Case{"/bericht.pdf", "/"}, Case{"a/b/bericht.pdf", "a/b"},
                        Case{"/home/u/Messungen/x.kdl", "/home/u/Messungen"}})
    EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
}

// A symbolic link is followed as the kernel follows it, and the link stays a link; one that
// another user planted in a folder everyone may write to (as /tmp) is refused, whatever the
// kernel's own link protection is set to.
TEST(SafeFile, SymbolicLinksInStickyFolders) {
  if (geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root (lchown)";
  TempDir dir;
  const std::string sticky = dir.File("tmp");
  ASSERT_EQ(mkdir(sticky.c_str(), 0777), 0);
  ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
  const std::string secret = dir.File("secret");
  WriteAll(secret, "only root");

  const std::string planted = sticky + "/night.kdl";
  ASSERT_EQ(symlink(secret.c_str(), planted.c_str()), 0);
  ASSERT_EQ(lchown(planted.c_str(), 12345, 12345), 0);
  std::string error;
  EXPECT_FALSE(Write(planted, "replaced", &error));
  EXPECT_NE(error.find(planted), std::string::npos) << error;
  SafeFileWriter refused(planted);
  EXPECT_EQ(refused.ErrorNumber(), FOREIGN_LINK);
  EXPECT_NE(CannotSaveText(planted, FOREIGN_LINK).find("symbolische Verknüpfung eines anderen Benutzers"),
            std::string::npos);
  EXPECT_EQ(ReadAll(secret), "only root");
  EXPECT_TRUE(std::filesystem::is_symlink(planted));

  // Our own link there is followed: the file it names is written, the link stays.
  const std::string own = sticky + "/own.kdl";
  ASSERT_EQ(symlink(secret.c_str(), own.c_str()), 0);
  EXPECT_TRUE(Write(own, "mine"));
  EXPECT_EQ(ReadAll(secret), "mine");
  EXPECT_TRUE(std::filesystem::is_symlink(own));

  // A link the folder's owner made is followed too (the kernel's rule).
  ASSERT_EQ(chown(sticky.c_str(), 12345, 12345), 0);
  EXPECT_TRUE(Write(planted, "owner's"));
  EXPECT_EQ(ReadAll(secret), "owner's");

  // In a folder that is not sticky, a link is the folder owner's business.
  const std::string plain = dir.File("plain.kdl");
  ASSERT_EQ(symlink(secret.c_str(), plain.c_str()), 0);
  ASSERT_EQ(lchown(plain.c_str(), 12345, 12345), 0);
  EXPECT_TRUE(Write(plain, "plain"));
  EXPECT_EQ(ReadAll(secret), "plain");
  EXPECT_TRUE(std::filesystem::is_symlink(plain));
  // No temporary file stays anywhere.
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.Path()))
    EXPECT_EQ(e.path().filename().string().rfind(".vrx-", 0), std::string::npos) << e.path();
}

// Our small files (settings, recent files, the last folder) are read only when they are
// regular files, without blocking, and only so far.
TEST(SafeFile, SmallFilesAreReadOnlyWhenRegular) {
  TempDir dir;
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string zero = dir.File("zero");
  ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
  WriteAll(dir.File("big"), std::string(100000, '1'));
  WriteAll(dir.File("small"), "1\n2\n");
  struct Case {
    std::string path;
    bool ok;
    size_t size;
  } const cases[] = {
      {fifo, false, 0},
      {zero, false, 0},
      {dir.Path(), false, 0},
      {dir.File("missing"), false, 0},
      {dir.File("big"), true, 4096},
      {dir.File("small"), true, 4},
  };
  for (const Case& c : cases) {
    std::string content = "stale";
    EXPECT_EQ(ReadSmallRegularFile(c.path, 4096, content), c.ok) << c.path;
    EXPECT_EQ(content.size(), c.size) << c.path;
  }
}
