// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/sample_jobs.h"

// vantrel-cli saving into what is not a regular file: a pipe made by the shell's
// process substitution (handed to the program as /dev/fd/N) and a named pipe.

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spit(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The rectangle as the entry box holds it.
constexpr std::string_view kRectangle = vantrel::testing::kRectangleEntry;

struct ScriptRun {
  int status = -1;  ///< the exit status; 128 + N when signal N ended the program
  std::string err;
};

// Runs bash scripts in a scratch folder holding the rectangle as rect.txt; $CLI
// names the built vantrel-cli.
class SavingTargetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("vantrel-saving-test-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    spit(dir / "rect.txt", kRectangle);
  }
  void TearDown() override { fs::remove_all(dir); }

  ScriptRun bash(const std::string& script) {
    spit(dir / "script.sh", "CLI='" VANTREL_CLI "'\n" + script + "\n");
    const std::string command =
        "cd '" + dir.string() + "' && timeout 60 bash script.sh </dev/null >/dev/null 2>stderr";
    const int raw = std::system(command.c_str());
    ScriptRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.err = slurp(dir / "stderr");
    return run;
  }

  fs::path dir;
};

TEST_F(SavingTargetsTest, EachOutputIntoAProcessSubstitutionEqualsTheSavedFile) {
  for (const char* option : {"--gcode", "--compact5", "--save-points", "--table"}) {
    SCOPED_TRACE(option);
    // `wait $!` waits for the reading cat, so copy.out is whole when the script ends.
    ScriptRun run = bash(std::string("\"$CLI\" --entry rect.txt ") + option +
                         " >(cat > copy.out)\nstatus=$?\nwait $!\n\"$CLI\" --entry rect.txt " +
                         option + " plain.out || exit 9\nexit $status");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string saved = slurp(dir / "plain.out");
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(slurp(dir / "copy.out"), saved);
  }
}

TEST_F(SavingTargetsTest, ANamedPipeGetsTheProgramAndOneThatNothingReadsIsNamed) {
  ASSERT_EQ(::mkfifo((dir / "to-controller").c_str(), 0600), 0);
  // The reader is started first but may open the pipe after the program does.
  ScriptRun read = bash(
      "cat to-controller > copy.ngc &\n\"$CLI\" --entry rect.txt --gcode to-controller\n"
      "status=$?\nwait\n\"$CLI\" --entry rect.txt --gcode plain.ngc || exit 9\nexit $status");
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(slurp(dir / "copy.ngc"), slurp(dir / "plain.ngc"));

  ScriptRun unread = bash("\"$CLI\" --entry rect.txt --gcode to-controller");
  EXPECT_EQ(unread.status, 1) << "the program must end with a failure, not wait or be killed";
  EXPECT_EQ(unread.err,
            "cannot save \"to-controller\": nothing is reading from the pipe (start the program "
            "that reads it first)\n");
  struct stat status {};
  ASSERT_EQ(::lstat((dir / "to-controller").c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST_F(SavingTargetsTest, AReadingProgramThatHasEndedIsNamedAndDoesNotKillTheProgram) {
  // The reading side of >(exit 0) ends at once: the first write would raise SIGPIPE.
  for (int run = 0; run < 3; ++run) {
    ScriptRun ended = bash("\"$CLI\" --entry rect.txt --gcode >(exit 0)");
    EXPECT_NE(ended.status, 128 + SIGPIPE) << "SIGPIPE ended the program";
    if (ended.status == 0) continue;  // the bytes went into the pipe before it ended
    EXPECT_EQ(ended.status, 1);
    EXPECT_NE(ended.err.find("nothing is reading from the pipe"), std::string::npos) << ended.err;
  }
}

}  // namespace
