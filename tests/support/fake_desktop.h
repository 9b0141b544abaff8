// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_chooser.h"
#include "platform/import_chooser.h"
#include "platform/machine_preferences.h"
#include "platform/message_box.h"
#include "platform/program_folder.h"
#include "platform/recent_files.h"

namespace vantrel::testing {

/// A file chooser that answers from a queue of prepared answers (nothing = the
/// operator cancelled) and records every question asked.
class FakeFileChooser : public FileChooser {
 public:
  struct Question {
    bool save;
    std::string initialFolder;
    std::string defaultSuffix;
    FileFilters filters;
  };

  /// The next dialog returns `path`.
  void answer(std::string path) { answers_.emplace_back(std::move(path)); }
  /// The next dialog is cancelled.
  void cancel() { answers_.emplace_back(std::nullopt); }

  std::optional<std::string> chooseOpen(std::string_view initialFolder,
                                        const FileFilters& filters) override {
    questions.push_back({false, std::string(initialFolder), "", filters});
    return next();
  }
  std::optional<std::string> chooseSave(std::string_view initialFolder,
                                        std::string_view defaultSuffix,
                                        const FileFilters& filters) override {
    questions.push_back({true, std::string(initialFolder), std::string(defaultSuffix), filters});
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

/// A message box that records the texts shown and the questions asked, and
/// answers the questions from a script. Unscripted, it answers as an operator
/// who wants the command done: Discard to "Save changes", Yes to "Save anyway".
class RecordingMessageBox : public MessageBox {
 public:
  struct Question {
    std::string text;
    Buttons buttons;
  };

  void show(std::string_view text) override { shown.emplace_back(text); }
  Choice ask(std::string_view text, Buttons buttons) override {
    asked.push_back({std::string(text), buttons});
    if (answers_.empty()) return buttons == Buttons::YesNo ? Choice::Yes : Choice::Discard;
    const Choice answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  /// The next question is answered with `choice`.
  void answer(Choice choice) { answers_.push_back(choice); }

  std::vector<std::string> shown;
  std::vector<Question> asked;

 private:
  std::deque<Choice> answers_;
};

/// The question before an import, answered from a queue of prepared choices
/// (nothing = the operator cancelled), recording every question asked.
/// Unscripted, it answers as an operator who takes what the dialog offers:
/// the layers ticked at first and the gap shown.
class RecordingImportChooser : public ImportChooser {
 public:
  struct Question {
    std::vector<ImportLayer> layers;
    double defaultGap;
    bool millimetres;
  };

  /// The next question is answered with `choice`.
  void answer(ImportChoice choice) { answers_.emplace_back(std::move(choice)); }
  /// The next question is cancelled.
  void cancel() { answers_.emplace_back(std::nullopt); }

  std::optional<ImportChoice> chooseImport(const std::vector<ImportLayer>& layers,
                                           double defaultGap, bool millimetres) override {
    asked.push_back({layers, defaultGap, millimetres});
    if (answers_.empty()) {
      ImportChoice offered{{}, defaultGap};
      for (const ImportLayer& layer : layers) {
        if (!layer.hidden) offered.layers.push_back(layer.name);
      }
      return offered;
    }
    auto answer = answers_.front();
    answers_.pop_front();
    return answer;
  }

  std::vector<Question> asked;

 private:
  std::deque<std::optional<ImportChoice>> answers_;
};

/// A program folder at a fixed path, writable unless told otherwise, beside a
/// documents folder at a fixed path.
class FixedProgramFolder : public ProgramFolder {
 public:
  explicit FixedProgramFolder(std::string path = "/opt/vantrel/bin") : path_(std::move(path)) {}
  std::string path() const override { return path_; }
  bool writable() const override { return writable_; }
  std::string documentsPath() const override { return documents_; }

  /// The program's folder takes no files; documents are at `documents`.
  void makeReadOnly(std::string documents) {
    writable_ = false;
    documents_ = std::move(documents);
  }

 private:
  std::string path_;
  bool writable_ = true;
  std::string documents_ = "/home/operator/Documents";
};

/// The recent-files list kept in memory, as the settings would keep it.
class MemoryRecentFiles : public RecentFiles {
 public:
  std::vector<std::string> load() const override { return paths; }
  void store(const std::vector<std::string>& list) override {
    paths = list;
    ++stores;
  }

  std::vector<std::string> paths;
  int stores = 0;
};

/// The machine's preferences kept in memory, as the settings would keep them.
class MemoryMachinePreferences : public MachinePreferences {
 public:
  ControllerProfile controller() const override { return stored; }
  void storeController(ControllerProfile controller) override {
    stored = controller;
    ++stores;
  }

  ControllerProfile stored = ControllerProfile::Classic;
  int stores = 0;
};

}  // namespace vantrel::testing
