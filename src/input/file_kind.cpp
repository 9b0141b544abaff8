// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/file_kind.h"

namespace vantrel {
namespace {

// The first line of every Compact5 file Vantrel writes.
constexpr std::string_view kCompact5Header = "0,24,0,0,0,0,0,0,0";
// The letters that begin the first word of a program: preparatory and other
// functions (G, M), a line number (N), feed, speed and tool (F, S, T), a move
// (X, Y, Z) and a program number (O).
constexpr std::string_view kProgramLetters = "GMNFSTXYZO";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view withoutBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool startsANumber(std::string_view text) {
  if (text.empty()) return false;
  const char c = text.front();
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool startsAProgram(std::string_view line) {
  if (line.empty()) return false;
  const char first = line.front();
  std::string_view rest = withoutBlanks(line.substr(1));
  if (first == '%') return rest.empty() || startsANumber(rest);
  return kProgramLetters.find(upper(first)) != std::string_view::npos && startsANumber(rest);
}

}  // namespace

std::optional<std::string_view> misreadFileKind(std::string_view bytes) {
  const std::string_view line = withoutBlanks(bytes.substr(0, bytes.find_first_of("\r\n")));
  if (line == kCompact5Header) return "a Compact5 file";
  if (startsAProgram(line)) return "a CNC program";
  return std::nullopt;
}

}  // namespace vantrel
