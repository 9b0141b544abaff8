// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/file_kind.h"

#include "job/ascii_digit.h"
#include "job/compact5_header.h"
#include "job/plain_text.h"

namespace vantrel {
namespace {

// The letters that begin the first word of a program: preparatory and other
// functions (G, M), a line number (N), feed, speed and tool (F, S, T), a move
// (X, Y, Z) and a program number (O).
constexpr std::string_view kProgramLetters = "GMNFSTXYZO";

bool startsANumber(std::string_view text) {
  if (text.empty()) return false;
  const char c = text.front();
  return isAsciiDigit(c) || c == '+' || c == '-' || c == '.';
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool startsAProgram(std::string_view line) {
  if (line.empty()) return false;
  const char first = line.front();
  std::string_view rest = trimmed(line.substr(1));
  if (first == '%') return rest.empty() || startsANumber(rest);
  return kProgramLetters.find(upper(first)) != std::string_view::npos && startsANumber(rest);
}

}  // namespace

std::optional<std::string_view> misreadFileKind(std::string_view bytes) {
  const std::string_view line = trimmed(bytes.substr(0, bytes.find_first_of("\r\n")));
  if (line == kCompact5HeaderLine1) return "a Compact5 file";
  if (startsAProgram(line)) return "a CNC program";
  return std::nullopt;
}

}  // namespace vantrel
