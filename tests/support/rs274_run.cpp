// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/rs274_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vantrel::testing {
namespace {

// Runs an interpreter on a program through the shell: the bytes are written to a scratch folder,
// the command's output goes to files there, and both are read back before the folder is removed.
std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

Rs274Run runRs274(const std::filesystem::path& rs274, const std::string& programBytes) {
  // The process id and this counter keep folder names apart between processes and between
  // successive runs.
  static int runs = 0;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("vantrel_rs274_run_" + std::to_string(::getpid()) + "_" + std::to_string(++runs));
  std::filesystem::create_directories(folder);
  {
    // The inner scope closes the stream, so the program is written out before the command starts.
    std::ofstream out(folder / "program.nc", std::ios::binary);
    out << programBytes;
  }
  const std::string command = "cd '" + folder.string() + "' && HOME='" + folder.string() + "' '" +
                              rs274.string() +
                              "' -g program.nc canonical.txt < /dev/null > messages.txt 2>&1";
  Rs274Run run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.canonical = fileText(folder / "canonical.txt");
  run.messages = fileText(folder / "messages.txt");
  std::filesystem::remove_all(folder);
  return run;
}

}  // namespace vantrel::testing
