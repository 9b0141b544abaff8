// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The monkey's own account of a session: what the operator has typed into the
// entry box and the tool dialog's boxes, which options are selected, the job's
// settings and points, the view, the zoom and what the table and program boxes
// were last built from. It is kept from the operator's events alone, keystroke
// by keystroke, and predicts through the core (recalculation, table, program,
// Compact5 file, points file, printouts) what the window, the job, every file
// and every printout must hold. It never reads the window's own conversions:
// the boxes are read through their QTextDocument, block by block.

#include <QAbstractItemModel>
#include <QFocusEvent>
#include <QListWidget>
#include <QObject>
#include <QPlainTextEdit>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/job_session.h"
#include "commands/recalculation.h"
#include "geometry/cutter_offset.h"
#include "geometry/overcut_check.h"
#include "geometry/tool_path.h"
#include "input/points_file.h"
#include "input/strict_number.h"
#include "job/job_state.h"
#include "job/machining_settings.h"
#include "job/number_text.h"
#include "output/cnc_program.h"
#include "output/compact5_file.h"
#include "output/offset_table.h"
#include "output/program_check.h"
#include "support/recording_printer.h"
#include "view/view_window.h"

namespace vantrel::testing {

// ---- Text as the operator made it -------------------------------------------

/// The text of one box as keystrokes made it: lines separated by '\n' (the
/// model's own line break, one position as in a text document), a cursor and
/// the other end of the selection. Where the text lies on the screen is the
/// toolkit's business: before editing, the cursor is taken from the box.
struct TypedText {
  QString text;
  int cursor = 0;
  int anchor = 0;

  void place(int position, int otherEnd) {
    cursor = std::clamp(position, 0, static_cast<int>(text.size()));
    anchor = std::clamp(otherEnd, 0, static_cast<int>(text.size()));
  }
  bool hasSelection() const { return cursor != anchor; }
  void removeSelection() {
    const int from = std::min(cursor, anchor);
    text.remove(from, std::abs(cursor - anchor));
    cursor = anchor = from;
  }
  /// Typing or pasting `typed`: it replaces the selection.
  void insert(const QString& typed) {
    removeSelection();
    text.insert(cursor, typed);
    cursor = anchor = cursor + static_cast<int>(typed.size());
  }
  void backspace() {
    if (hasSelection()) return removeSelection();
    if (cursor == 0) return;
    text.remove(--cursor, 1);
    anchor = cursor;
  }
  void deleteForward() {
    if (hasSelection()) return removeSelection();
    if (cursor < text.size()) text.remove(cursor, 1);
  }
  void clear() {
    text.clear();
    cursor = anchor = 0;
  }
  /// Pasted text: each CR LF, lone CR, LF or paragraph separator starts a line.
  static QString pasted(const QString& clipboard) {
    QString lines;
    for (qsizetype i = 0; i < clipboard.size(); ++i) {
      const QChar c = clipboard[i];
      if (c == u'\r' && i + 1 < clipboard.size() && clipboard[i + 1] == u'\n') continue;
      lines += (c == u'\r' || c == QChar::ParagraphSeparator) ? QChar(u'\n') : c;
    }
    return lines;
  }
  std::vector<QString> lines() const {
    std::vector<QString> out;
    qsizetype start = 0;
    for (qsizetype end; (end = text.indexOf(u'\n', start)) >= 0; start = end + 1) {
      out.push_back(text.mid(start, end - start));
    }
    out.push_back(text.mid(start));
    return out;
  }
  void setLines(const std::vector<QString>& lines) {
    text.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) text += u'\n';
      text += lines[i];
    }
    cursor = anchor = 0;
  }
};

/// The lines of a text document, one per block, exactly as stored.
inline std::vector<QString> documentLines(const QTextDocument& document) {
  std::vector<QString> lines;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    lines.push_back(block.text());
  }
  return lines;
}

/// Lines joined with CR LF, in UTF-8: every line but the last was closed.
inline std::string crLfJoined(const std::vector<QString>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i].toUtf8().toStdString();
  }
  return text;
}

/// The lines of a CR LF text as a text box shows them: an empty last line after
/// a closing CR LF.
inline std::vector<QString> crLfSplit(const std::string& text) {
  std::vector<QString> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(QString::fromUtf8(text.substr(start, end - start)));
  }
  lines.push_back(QString::fromUtf8(text.substr(start)));
  return lines;
}

/// Where two line lists first differ, for a failure message; empty when equal.
inline std::string linesDifference(const std::vector<QString>& shown,
                                   const std::vector<QString>& expected) {
  const std::size_t common = std::min(shown.size(), expected.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (shown[i] != expected[i]) {
      return "line " + std::to_string(i + 1) + " is \"" + shown[i].left(80).toStdString() +
             "\", expected \"" + expected[i].left(80).toStdString() + "\"";
    }
  }
  if (shown.size() != expected.size()) {
    return std::to_string(shown.size()) + " lines, expected " + std::to_string(expected.size());
  }
  return {};
}

// ---- Fingerprints -------------------------------------------------------------

/// FNV-1a over raw bytes.
class Fingerprint {
 public:
  void add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * 1099511628211ULL;
  }
  template <class T>
  void add(const T& value) {
    add(&value, sizeof value);
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 14695981039346656037ULL;
};

/// Everything of a job that its outputs and their checks read: the count, the
/// settings, every slot of every point column and whether it was written.
inline std::uint64_t jobFingerprint(const JobState& job) {
  Fingerprint f;
  f.add(job.pointCount);
  f.add(job.toolDiameter);
  f.add(job.toolRadius);
  f.add(job.spindleSpeed);
  f.add(job.feedRate);
  f.add(job.machining.cutDepth);
  f.add(job.machining.clearance);
  f.add(job.machining.passDepth);
  f.add(job.machining.plungeFeed);
  f.add(job.offsetSide);
  f.add(job.metric);
  f.add(job.machining.corners);
  f.add(job.machining.lead);
  const PointTable& p = job.points;
  for (const PointColumn* column :
       {&p.cornerX, &p.cornerY, &p.offsetX, &p.offsetY, &p.cutterX, &p.cutterY}) {
    for (int i = 0; i < kPointSlots; ++i) {
      const double value = (*column)[i];
      f.add(value);
      f.add(column->written(i));
    }
  }
  return f.value();
}

/// The first difference between the job and the model's, or empty.
inline std::string jobDifference(const JobState& job, const JobState& model) {
  if (job.pointCount != model.pointCount) {
    return "the job holds " + std::to_string(job.pointCount) + " points, expected " +
           std::to_string(model.pointCount);
  }
  struct Setting {
    const char* name;
    float shown, expected;
  };
  const Setting settings[] = {
      {"tool diameter", job.toolDiameter, model.toolDiameter},
      {"tool radius", job.toolRadius, model.toolRadius},
      {"spindle speed", job.spindleSpeed, model.spindleSpeed},
      {"feed", job.feedRate, model.feedRate},
      {"cutting depth", job.machining.cutDepth, model.machining.cutDepth},
      {"clearance height", job.machining.clearance, model.machining.clearance},
      {"depth per pass", job.machining.passDepth, model.machining.passDepth},
      {"plunge feed", job.machining.plungeFeed, model.machining.plungeFeed},
      {"lead", job.machining.lead, model.machining.lead}};
  for (const Setting& s : settings) {
    if (std::memcmp(&s.shown, &s.expected, sizeof(float)) != 0) {
      return std::string("the ") + s.name + " is " + generalText(s.shown) + ", expected " +
             generalText(s.expected);
    }
  }
  if (job.offsetSide != model.offsetSide) return "the offset side is not the expected one";
  if (job.metric != model.metric) return "the unit is not the expected one";
  if (job.machining.corners != model.machining.corners)
    return "the corner style is not the expected one";
  const char* const names[] = {"corner X", "corner Y",      "offset X",
                               "offset Y", "tool centre X", "tool centre Y"};
  const PointColumn* shown[] = {&job.points.cornerX, &job.points.cornerY, &job.points.offsetX,
                                &job.points.offsetY, &job.points.cutterX, &job.points.cutterY};
  const PointColumn* expected[] = {&model.points.cornerX, &model.points.cornerY,
                                   &model.points.offsetX, &model.points.offsetY,
                                   &model.points.cutterX, &model.points.cutterY};
  for (int c = 0; c < 6; ++c) {
    for (int i = 0; i < kPointSlots; ++i) {
      const double a = (*shown[c])[i];
      const double b = (*expected[c])[i];
      if (std::memcmp(&a, &b, sizeof a) != 0 || shown[c]->written(i) != expected[c]->written(i)) {
        return std::string(names[c]) + " of slot " + std::to_string(i) + " is " + generalText(a) +
               ", expected " + generalText(b);
      }
    }
  }
  return {};
}

// ---- Notices about the entry text ----------------------------------------------

// The typed lines as the operator sees them, one QString each, judged on their
// own: the numbers are found in each part with its blanks and tabs taken out, and
// the values read are the job's. The window's text never holds a lone line feed,
// so no line loses a character.

/// `text` quoted as a notice quotes it: 40 characters at most, then "...", a
/// tab shown as its escape \x09.
inline std::string modelQuoted(const QString& text) {
  const QList<uint> characters = text.toUcs4();
  QString shown;
  for (qsizetype i = 0; i < std::min<qsizetype>(characters.size(), 40); ++i) {
    const char32_t c = characters[i];
    shown += c == U'\t' ? QStringLiteral("\\x09") : QString::fromUcs4(&c, 1);
  }
  if (characters.size() > 40) shown += QStringLiteral("...");
  return "\"" + shown.toStdString() + "\"";
}

/// What the notices say of one part of a point line.
struct ModelPart {
  bool whole = false;      ///< one number and blanks, nothing else
  std::size_t blanks = 0;  ///< blanks between the number's first digit and its end
  std::size_t tabs = 0;    ///< tabs there
  QString number;          ///< the number as typed, from its sign on
  std::string digits;      ///< the number without blanks, as std::from_chars reads it
};

inline ModelPart modelPart(const QString& part) {
  // The part's characters without blanks and tabs, each with where it stood.
  QString compact;
  std::vector<qsizetype> at;
  for (qsizetype i = 0; i < part.size(); ++i) {
    if (part[i] != u' ' && part[i] != u'\t') {
      compact += part[i];
      at.push_back(i);
    }
  }
  const auto digit = [&](qsizetype k) {
    return k < compact.size() && compact[k] >= u'0' && compact[k] <= u'9';
  };
  qsizetype k = 0;
  const bool signed_ = !compact.isEmpty() && (compact[0] == u'+' || compact[0] == u'-');
  if (signed_) ++k;
  int mantissaDigits = 0;
  for (; digit(k); ++k) ++mantissaDigits;
  if (k < compact.size() && compact[k] == u'.') {
    for (++k; digit(k); ++k) ++mantissaDigits;
  }
  ModelPart result;
  if (mantissaDigits == 0) return result;
  if (k < compact.size() && QStringLiteral("eEdD").contains(compact[k])) {
    qsizetype e = k + 1;
    if (e < compact.size() && (compact[e] == u'+' || compact[e] == u'-')) ++e;
    if (digit(e)) {
      while (digit(e)) ++e;
      k = e;
    }
  }
  result.whole = k == compact.size();
  const qsizetype first = at[signed_ ? 1 : 0];
  const qsizetype last = at[static_cast<std::size_t>(k - 1)];
  for (qsizetype i = first; i < last; ++i) {
    if (part[i] == u' ') ++result.blanks;
    if (part[i] == u'\t') ++result.tabs;
  }
  result.number = part.mid(at[0], last + 1 - at[0]);
  QString digits = compact.left(k);
  digits.replace(u'd', u'e').replace(u'D', u'e');
  if (digits.startsWith(u'+')) digits.remove(0, 1);
  result.digits = digits.toStdString();
  return result;
}

/// Whether the number of `part`, read as `kept`, lies beyond 1E+300.
inline bool modelBeyond(const ModelPart& part, double kept) {
  if (std::fabs(kept) != 1e300) return false;
  double value = 0;
  const char* first = part.digits.data();
  const auto [end, error] =
      std::from_chars(first, first + part.digits.size(), value, std::chars_format::general);
  // Out of range with a kept 1E+300 is beyond the double range; underflow gives 0.
  if (error == std::errc::result_out_of_range) return true;
  return std::fabs(value) > 1e300;
}

inline void modelPartNotices(const std::string& where, const char* name, const ModelPart& part,
                             double value, std::vector<std::string>& notices) {
  if (part.blanks + part.tabs > 0) {
    const std::string what = part.tabs == 0     ? (part.blanks == 1 ? "the blank" : "the blanks")
                             : part.blanks == 0 ? (part.tabs == 1 ? "the tab" : "the tabs")
                                                : "the blanks and tabs";
    notices.push_back(where + ": " + what + " in " + modelQuoted(part.number) +
                      (part.blanks + part.tabs == 1 ? " is" : " are") + " skipped: read as " +
                      generalText(value));
  }
  if (!part.digits.empty() && modelBeyond(part, value)) {
    notices.push_back(where + ": the " + name + " value is beyond " + generalText(value) +
                      " and is read as " + generalText(value));
  }
}

/// The notices about the entry text made of `lines`, the job holding what was
/// read from them.
inline std::vector<std::string> modelEntryNotices(const std::vector<QString>& lines,
                                                  const JobState& job) {
  std::vector<std::string> notices;
  const auto blank = [](const QString& line) {
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The text box gives a non-breaking space as a blank.
    QString line = lines[i];
    line.replace(QChar::Nbsp, u' ');
    const std::string where = "Line " + std::to_string(i + 1);
    // A line of fewer than two bytes ends the list.
    if (line.toUtf8().size() < 2) {
      const auto unread = static_cast<std::size_t>(
          std::count_if(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, lines.end(),
                        [&](QString later) { return !blank(later.replace(QChar::Nbsp, u' ')); }));
      const std::string more = unread == 1 ? "1 more line is not read"
                                           : std::to_string(unread) + " more lines are not read";
      if (!blank(line)) {
        notices.push_back(where + " (" + modelQuoted(line) + ") is too short for a point and " +
                          (unread > 0 ? "ends the list: " + more : std::string("is not read")));
      } else if (unread > 0) {
        notices.push_back("The blank line " + std::to_string(i + 1) + " ends the list: " + more);
      }
      break;
    }
    // The lines past the 200 points are left out, not read.
    if (i >= static_cast<std::size_t>(kMaxPoints)) continue;
    const int slot = static_cast<int>(i) + 1;
    const double x = job.points.cornerX[slot];
    const double y = job.points.cornerY[slot];
    const qsizetype comma = line.indexOf(u',');
    const ModelPart xPart = comma >= 0 ? modelPart(line.left(comma)) : ModelPart{};
    const ModelPart yPart = modelPart(comma >= 0 ? line.mid(comma + 1) : line);
    const std::string readAs = generalText(x) + ", " + generalText(y);
    if ((comma >= 0 && !xPart.whole) || !yPart.whole) {
      notices.push_back(where + ": " + modelQuoted(line) + " is read as " + readAs);
    } else if (comma < 0) {
      notices.push_back(where + " has no comma: read as " + readAs);
    }
    if (comma >= 0) modelPartNotices(where, "X", xPart, x, notices);
    modelPartNotices(where, "Y", yPart, y, notices);
  }
  return notices;
}

// ---- The session as the monkey has it -----------------------------------------

/// The tool dialog's boxes in the order the model keeps them: the tool's three,
/// then the four Z settings, then the lead.
inline constexpr int kDialogBoxes = 8;
/// The first of the Z settings' boxes.
inline constexpr int kFirstZBox = 3;
/// The lead's box, after the Z settings'.
inline constexpr int kLeadBox = 7;

/// What the operator sees in the tool dialog while it is open.
struct DialogModel {
  /// diameter, feed, speed, cut depth, clearance, depth per pass, plunge feed, lead
  TypedText boxes[kDialogBoxes];
  bool left = false;
  bool millimetres = false;
  bool round = false;
};

/// The model of the whole session. Its transitions are the behaviour of the
/// program as the operator knows it; each calls the core as the job requires.
struct SessionModel {
  JobState job;
  TypedText entry;
  View view = View::EditPoints;
  std::string caption = "1X";
  /// The Path view's zoom state; only its factor is modelled.
  ViewState zoom;
  ParseReport lastParse;
  /// The notices about the entry text that the last recalculation must give.
  std::vector<std::string> entryNotices;
  /// The overcut check's summary after the last recalculation, empty before it.
  std::string overcut;
  /// Both checks' findings after the last recalculation.
  std::vector<JobFinding> findings;
  std::optional<DialogModel> dialog;
  /// What the last commit refused, box by box (the dialog's box order).
  std::optional<std::array<bool, kDialogBoxes>> lastCommitRefused;
  /// Why the last commit refused the Z settings it read, empty when it did not.
  std::string lastSettingsFault;
  /// Why the last commit refused the lead it read, empty when it did not.
  std::string lastLeadFault;
  /// The table list: the job the last table was built from.
  std::optional<JobState> tableJob;
  /// The program box: the lines it holds, built or typed into.
  TypedText program;
  bool programBuilt = false;
  /// Bumped whenever the job changes, so expectations built from it are rebuilt.
  std::uint64_t jobVersion = 0;
  /// The title's name: the points file last opened or saved, without its folder.
  std::string documentName = "Untitled";
  /// The job surely has unsaved changes: the entry text changed, or a
  /// recalculation met settings other than the last it met, since the last open
  /// or points save. (The window may know of more: retyping a selection with the
  /// same text is an edit too.)
  bool modified = false;
  /// The settings as the points file keeps them, at the last recalculation.
  std::string settings;

  SessionModel() {
    applyStartUpDefaults(job);
    zoom.zoomFactor = 1;  // the window's load step
    program.text = QStringLiteral("Text3");
    settings = settingsText(job);
  }

  /// The points file of `of` without its corners: every setting it keeps.
  static std::string settingsText(const JobState& of) {
    JobState settingsOnly = of;
    settingsOnly.pointCount = 0;
    return pointsFileText(settingsOnly);
  }
  /// The job is the points file at `path` now.
  void matchesFile(const std::string& path) {
    documentName = path.substr(path.find_last_of('/') + 1);
    modified = false;
    settings = settingsText(job);
  }

  /// The entry text the job must read: the lines as typed, each one the
  /// operator closed with Enter ended by CR LF.
  std::string entryText() const { return crLfJoined(entry.lines()); }

  void recalculate() {
    const Recalculation done = vantrel::recalculate(entryText(), job);
    lastParse = done.parse;
    entryNotices = modelEntryNotices(entry.lines(), job);
    // The status line counts the program's lines a controller refuses with the
    // overcut check's problems, after them.
    findings = asJobFindings(checkOvercut(job, done.notes));
    for (const ProgramFinding& line : checkProgram(cncProgram(job))) {
      findings.push_back({line.kind, line.text});
    }
    // Rapid moves under 1 mm (0.04 in) over the work are noted last.
    if (const std::optional<ProgramFinding> note = lowClearanceNote(job)) {
      findings.push_back({note->kind, note->text});
    }
    overcut = findingsSummary(findings);
    if (overcut.empty()) overcut = "No overcut";
    ++jobVersion;
    if (std::string now = settingsText(job); now != settings) {
      settings = std::move(now);
      modified = true;
    }
  }
  /// The notice the status line must hold of what the model knows (the points
  /// left out, the notices about the entry text, the checks' findings once they
  /// have run), in the words the status line puts them in.
  std::string notice() const {
    return noticeSummary({.fitNotice = {},
                          .importNotice = {},
                          .linesLeftOut = lastParse.linesLeftOut,
                          .entryNotices = &entryNotices,
                          .findings = overcut.empty() ? nullptr : &findings});
  }
  /// The entry box changed: the notices about the entry text and the points
  /// left out follow the text at once, read apart from the job.
  void entryTyped() {
    JobState typed;
    lastParse.linesLeftOut = parseEntryText(entryText(), typed).linesLeftOut;
    entryNotices = modelEntryNotices(entry.lines(), typed);
  }
  void zoomTo(int factor) {
    zoom.zoomFactor = static_cast<std::int16_t>(factor);
    caption = zoomCaption(zoom);
  }

  // The tool dialog.
  /// The job's fields behind the dialog's boxes, in the boxes' order.
  std::array<float*, kDialogBoxes> boxFields() {
    return {&job.toolDiameter,         &job.feedRate,
            &job.spindleSpeed,         &job.machining.cutDepth,
            &job.machining.clearance,  &job.machining.passDepth,
            &job.machining.plungeFeed, &job.machining.lead};
  }
  /// A unit switch or an open: what the last commit refused was about numbers
  /// that no longer stand.
  void forgetRefusals() {
    lastCommitRefused.reset();
    lastSettingsFault.clear();
    lastLeadFault.clear();
  }
  /// The fill's radius: half the diameter.
  void halveRadius() {
    job.toolRadius = job.toolDiameter / 2.0F;
    ++jobVersion;
  }
  /// The fill of the tool: the unit option and the first three boxes.
  void fillToolBoxes() {
    DialogModel& d = *dialog;
    d.boxes[0].text = QString::fromStdString(generalText(job.toolDiameter));
    d.boxes[1].text = QString::fromStdString(generalText(job.feedRate));
    d.boxes[2].text = QString::fromStdString(generalText(job.spindleSpeed));
    d.millimetres = job.isMetric();
    ++jobVersion;
  }
  /// The fill as the dialog opens or is activated: the tool and the Z settings.
  void fillBoxes() {
    fillToolBoxes();
    const std::array<float*, kDialogBoxes> fields = boxFields();
    for (int i = kFirstZBox; i < kDialogBoxes; ++i) {
      const float value = *fields[static_cast<std::size_t>(i)];
      dialog->boxes[i].text = QString::fromStdString(generalText(value));
    }
  }
  /// Every control from the job, the side and the corners included.
  void showJob() {
    dialog->left = job.offsetSide == kOffsetLeft;
    dialog->round = job.machining.corners == CornerStyle::Round;
    fillBoxes();
  }
  /// Created, or opened anew after a close: the radius, then every control.
  void dialogLoaded() {
    dialog.emplace();
    halveRadius();
    showJob();
  }
  /// Made the active window: the same fill as the load.
  void dialogActivated() {
    if (!dialog) dialogLoaded();
    halveRadius();
    showJob();
  }
  /// Left or closed: every tool box that holds a number sets its field; the Z
  /// settings read (a refused box giving its old value) are taken only together,
  /// when they can make a program.
  void dialogCommitted() {
    if (!dialog) return;
    std::array<bool, kDialogBoxes> refused{};
    job.offsetSide = dialog->left ? kOffsetLeft : kOffsetRight;
    job.machining.corners = dialog->round ? CornerStyle::Round : CornerStyle::Sharp;
    const std::array<float*, kDialogBoxes> fields = boxFields();
    MachiningSettings read = job.machining;
    float* readFields[] = {&read.cutDepth, &read.clearance, &read.passDepth, &read.plungeFeed};
    for (int i = 0; i < kLeadBox; ++i) {
      const auto at = static_cast<std::size_t>(i);
      float* field = i < kFirstZBox ? fields[at] : readFields[i - kFirstZBox];
      const Result<float> value = strictNumber(dialog->boxes[i].text.toStdString());
      // A negative diameter is refused as a box that holds no number is.
      if (value && !(i == 0 && value.value() < 0)) {
        *field = value.value();
      } else {
        refused[at] = true;
      }
      if (i == 0) job.toolRadius = job.toolDiameter / 2.0F;
    }
    const std::optional<MachiningFault> fault = checkMachiningSettings(read);
    lastSettingsFault = fault ? fault->text : std::string();
    if (!fault) job.machining = read;
    // The lead after them, checked with the settings the job now holds and kept
    // alone when refused.
    lastLeadFault.clear();
    if (const Result<float> lead = strictNumber(dialog->boxes[kLeadBox].text.toStdString())) {
      MachiningSettings withLead = job.machining;
      withLead.lead = lead.value();
      const std::optional<MachiningFault> leadFault = checkMachiningSettings(withLead);
      if (leadFault && leadFault->setting == MachiningSetting::Lead) {
        lastLeadFault = leadFault->text;
      } else {
        job.machining.lead = lead.value();
      }
    } else {
      refused[kLeadBox] = true;
    }
    lastCommitRefused = refused;
    ++jobVersion;
  }
  void sideClicked(bool left) {
    dialog->left = left;
    job.offsetSide = left ? kOffsetLeft : kOffsetRight;
    // A changed tool is checked again at once.
    toolChanged();
  }
  void cornersClicked(bool round) {
    dialog->round = round;
    job.machining.corners = round ? CornerStyle::Round : CornerStyle::Sharp;
    toolChanged();
  }
  /// The check of a changed tool, and the view shown following it: the table or
  /// the program built again, the Path view's caption showing its factor.
  void toolChanged() {
    recalculate();
    if (view == View::PointFile) buildTable();
    if (view == View::CncProgram) buildProgram();
    if (view == View::Path) caption = zoomCaption(zoom);
  }
  /// A unit option clicked: the unit's tool defaults, zoom factor 1 (the caption
  /// stays until the next zoom, unless the Path view is shown), and the side, unit
  /// and tool filled from the job; the Z settings and the lead, the job's and each
  /// box's that holds a number, converted into the new unit (x or / 25.4, to 4
  /// decimals) unless the converted set is refused.
  void unitClicked(bool millimetres) {
    // Clicking the unit the job already has changes nothing but the check,
    // which runs after every click of an option.
    if ((job.metric != kFalse) != millimetres) {
      auto convert = [millimetres](float value) {
        const double inNewUnit =
            millimetres ? static_cast<double>(value) * 25.4 : static_cast<double>(value) / 25.4;
        return static_cast<float>(std::round(inNewUnit * 10000) / 10000);
      };
      MachiningSettings converted = job.machining;
      for (float* value : {&converted.cutDepth, &converted.clearance, &converted.passDepth,
                           &converted.plungeFeed, &converted.lead}) {
        *value = convert(*value);
      }
      if (!checkMachiningSettings(converted)) {
        job.machining = converted;
        for (int i = kFirstZBox; i < kDialogBoxes; ++i) {
          const Result<float> typed = strictNumber(dialog->boxes[i].text.toStdString());
          if (typed && std::isfinite(convert(typed.value()))) {
            dialog->boxes[i].text = QString::fromStdString(generalText(convert(typed.value())));
          }
        }
      }
      job.metric = millimetres ? kTrue : kFalse;
      job.toolDiameter = millimetres ? 5.0F : 0.5F;
      job.feedRate = millimetres ? 100.0F : 15.0F;
      zoom.zoomFactor = 1;
      dialog->left = job.offsetSide == kOffsetLeft;
      halveRadius();
      fillToolBoxes();
      forgetRefusals();
    }
    toolChanged();
  }

  // Menu commands.
  void openedFile(const PointsFileContent& content, const std::string& path) {
    applyPointsFile(content, job);
    entry.setLines(crLfSplit(entryTextFor(content)));
    view = View::Path;
    zoomTo(1);
    recalculate();
    matchesFile(path);
    // A dialog on screen shows the opened job at once, writing nothing into it.
    if (dialog) showJob();
    forgetRefusals();
  }
  void buildTable() { tableJob = job; }
  void buildProgram() {
    program.setLines(crLfSplit(cncProgram(job)));
    programBuilt = true;
  }
  /// The menu command `name`, for all but Open Points File.
  void command(const std::string& name) {
    if (name == "ep") {
      view = View::EditPoints;
      return;
    }
    if (name == "opf" || name == "tl") return;
    if (name == "pth" || name == "ix") zoomTo(1);
    if (name == "pth") view = View::Path;
    if (name == "zn") zoomTo(std::min(zoom.zoomFactor * 2, 8));
    if (name == "zo") zoomTo(std::max(zoom.zoomFactor / 2, 1));
    recalculate();
    if (name == "pf") view = View::PointFile;
    if (name == "cn") view = View::CncProgram;
    if (name == "pf" || name == "ppf") buildTable();
    if (name == "cn" || name == "scnc" || name == "pcnc") buildProgram();
    if (name == "fit") {
      view = View::Path;
      zoomTo(fitFactor());
    }
  }
  /// The zoom factor "Fit" must leave: the largest of 8, 4 and 2 whose window
  /// (the 1X window of the unit divided by it) is as wide and as tall as the
  /// job's drawing, else 1. The drawing is walked point by point: the corners,
  /// the tool-centre path with its arcs in fine chords, each widened by the tool
  /// radius. A job out of the plot's float range has no window to fit: 1.
  int fitFactor() const {
    if (job.pointCount < 1) return 1;
    double left = HUGE_VAL, right = -HUGE_VAL, bottom = HUGE_VAL, top = -HUGE_VAL;
    auto take = [&](double x, double y, double margin) {
      left = std::min(left, x - margin);
      right = std::max(right, x + margin);
      bottom = std::min(bottom, y - margin);
      top = std::max(top, y + margin);
    };
    for (int i = 1; i <= job.pointCount; ++i) take(job.points.cornerX[i], job.points.cornerY[i], 0);
    const double radius = std::fabs(static_cast<double>(job.toolRadius));
    const ToolPath path = toolPath(job);
    take(path.start.x, path.start.y, radius);
    PathPoint at = path.start;
    for (const ToolMove& move : path.moves) {
      if (move.kind == MoveKind::Arc) {
        for (const PathPoint& p : arcChordPoints(at, move, 1e-9)) take(p.x, p.y, radius);
      }
      take(move.to.x, move.to.y, radius);
      at = move.to;
    }
    for (const std::optional<PathPoint>& lead : {path.leadIn, path.leadOut}) {
      if (lead) take(lead->x, lead->y, radius);
    }
    const double width = job.isMetric() ? 132 : 11;
    const double height = job.isMetric() ? 84 : 7;
    int factor = 1;
    for (int f : {8, 4, 2}) {
      if (right - left <= width / f * (1 + 1e-6) && top - bottom <= height / f * (1 + 1e-6)) {
        factor = f;
        break;
      }
    }
    const double x = (left + right) / 2, y = (bottom + top) / 2;
    for (double edge : {x - width / factor / 2, x + width / factor / 2, y - height / factor / 2,
                        y + height / factor / 2}) {
      if (!std::isfinite(static_cast<float>(edge))) return 1;
    }
    return factor;
  }
  /// The expected printer calls of a print command run now.
  std::vector<PrinterCall> printout(const std::string& name) const {
    RecordingPrinter printer;
    if (name == "ppf") {
      (void)printPointPrintout(job, offsetTableLines(job), printer);
    } else {
      (void)printCncProgram(cncProgram(job), printer);
    }
    return printer.calls();
  }
};

/// Counts the changes of a text box's document or a list's items, as the
/// toolkit signals them, so that a box is read only after it changed.
class ChangeCounter {
 public:
  void watch(QTextDocument* document) {
    QObject::connect(document, &QTextDocument::contentsChange, document,
                     [this](int, int, int) { ++changes_; });
  }
  void watch(QAbstractItemModel* model) {
    auto bump = [this] { ++changes_; };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, model, bump);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, model, bump);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, model, bump);
    QObject::connect(model, &QAbstractItemModel::dataChanged, model, bump);
    QObject::connect(model, &QAbstractItemModel::modelReset, model, bump);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, model, bump);
  }
  std::uint64_t changes() const { return changes_; }

 private:
  std::uint64_t changes_ = 0;
};

/// Hands the toolkit's window and focus events that the program answers to the
/// model, in the order the toolkit delivers them: the tool dialog becoming the
/// active window or leaving it, its close, and the plot area taking the focus.
class EventWatch : public QObject {
 public:
  std::function<bool(QObject*)> isDialog;
  QObject* plot = nullptr;
  std::function<void()> dialogActivated, dialogLeft, dialogClosed, plotFocused;

  bool eventFilter(QObject* target, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (target == plot && type == QEvent::FocusIn) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      // Opening and closing a menu hands the focus away and back, and so does
      // the window becoming active again: no operator move.
      if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason &&
          reason != Qt::ActiveWindowFocusReason) {
        plotFocused();
      }
    } else if (type == QEvent::WindowActivate || type == QEvent::WindowDeactivate ||
               type == QEvent::Close) {
      if (isDialog(target)) {
        if (type == QEvent::WindowActivate) dialogActivated();
        if (type == QEvent::WindowDeactivate) dialogLeft();
        if (type == QEvent::Close) dialogClosed();
      }
    }
    return false;
  }
};

}  // namespace vantrel::testing
