// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_chooser.h"
#include "platform/message_box.h"
#include "platform/program_folder.h"

namespace vantrel::testing {

/// A file chooser that answers from a queue of prepared answers (nothing = the
/// operator cancelled) and records every question asked.
class FakeFileChooser : public FileChooser {
 public:
  struct Question {
    bool save;
    std::string initialFolder;
    std::string defaultSuffix;
  };

  /// The next dialog returns `path`.
  void answer(std::string path) { answers_.emplace_back(std::move(path)); }
  /// The next dialog is cancelled.
  void cancel() { answers_.emplace_back(std::nullopt); }

  std::optional<std::string> chooseOpen(std::string_view initialFolder) override {
    questions.push_back({false, std::string(initialFolder), ""});
    return next();
  }
  std::optional<std::string> chooseSave(std::string_view initialFolder,
                                        std::string_view defaultSuffix) override {
    questions.push_back({true, std::string(initialFolder), std::string(defaultSuffix)});
    return next();
  }

  std::vector<Question> questions;

 private:
  std::optional<std::string> next() {
    if (answers_.empty()) return std::nullopt;
    auto answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  std::deque<std::optional<std::string>> answers_;
};

/// A message box that records the texts shown.
class RecordingMessageBox : public MessageBox {
 public:
  void show(std::string_view text) override { shown.emplace_back(text); }
  std::vector<std::string> shown;
};

/// A program folder at a fixed path.
class FixedProgramFolder : public ProgramFolder {
 public:
  explicit FixedProgramFolder(std::string path = "/opt/vantrel/bin") : path_(std::move(path)) {}
  std::string path() const override { return path_; }

 private:
  std::string path_;
};

}  // namespace vantrel::testing
