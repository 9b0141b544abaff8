// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/output_fields.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

#include "job/number_text.h"

namespace vantrel::testing::fields {

// Reads number fields in two steps: the form of the text first, then its value against the job's.
// `isGeneralText` builds on `plainInteger` and `allDigits`, and `settingFault` joins it with
// `valueOf` and `near` for one setting. The order matters, because `valueOf` reports no error for
// a text that is not a number and gives 0.
bool allDigits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool plainInteger(std::string_view s) {
  return !s.empty() && allDigits(s) && (s.size() == 1 || s.front() != '0');
}

double valueOf(std::string_view s) {
  double value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error == std::errc::result_out_of_range) return s.front() == '-' ? -HUGE_VAL : HUGE_VAL;
  (void)end;
  return value;
}

bool isGeneralText(std::string_view s) {
  if (!s.empty() && s.front() == '-') s.remove_prefix(1);
  const std::size_t e = s.find('E');
  std::string_view mantissa = s.substr(0, e);
  const std::size_t point = mantissa.find('.');
  const std::string_view whole = mantissa.substr(0, point);
  if (!plainInteger(whole)) return false;
  if (point != std::string_view::npos) {
    const std::string_view fraction = mantissa.substr(point + 1);
    // "1." and "1.50" are both refused: a point needs digits after it, and the last of them is not
    // 0.
    if (fraction.empty() || !allDigits(fraction) || fraction.back() == '0') return false;
  }
  if (e == std::string_view::npos) return true;
  // An exponent needs a single nonzero digit before the point: "1.5E+10" passes, "15E+09" and
  // "0.5E+10" do not.
  if (whole.size() != 1 || whole == "0") return false;
  const std::string_view exponent = s.substr(e + 1);
  return exponent.size() >= 3 && (exponent[0] == '+' || exponent[0] == '-') &&
         allDigits(exponent.substr(1));
}

bool near(double shown, double value, double absolute, double relative) {
  return std::isfinite(shown) && std::fabs(shown - value) <= absolute + relative * std::fabs(value);
}

std::string shownField(std::string_view s) {
  constexpr std::size_t kShown = 60;
  std::string out = "\"";
  out += s.substr(0, kShown);
  if (s.size() > kShown) out += "...";
  out += "\"";
  return out;
}

std::string settingFault(std::string_view what, std::string_view text, float value) {
  if (!isGeneralText(text)) return std::string(what) + " " + shownField(text) + " is not a number";
  // Seven significant digits are within 5E-07 of the value.
  if (!near(valueOf(text), value, 0, 6e-7)) {
    return std::string(what) + " " + shownField(text) + " does not show " + generalText(value);
  }
  return {};
}

std::vector<std::string_view> splitAt(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  // The last piece is added before the loop returns, so an empty line gives one empty piece. The
  // pieces are views into the text behind `line`, which has to outlive them.
  for (;;) {
    const std::size_t end = line.find(separator);
    fields.push_back(line.substr(0, end));
    if (end == std::string_view::npos) return fields;
    line.remove_prefix(end + 1);
  }
}

}  // namespace vantrel::testing::fields
