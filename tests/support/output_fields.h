// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The field readers that the output checks share: each reads one number field
// as a machine would and tells whether it stands for the job's value.

#include <string>
#include <string_view>
#include <vector>

namespace vantrel::testing::fields {

/// Whether `s` holds only the digits 0 to 9 (an empty text does).
bool allDigits(std::string_view s);

/// Whether `s` is digits without a leading zero, or the single digit "0".
bool plainInteger(std::string_view s);

/// The value of a text already checked to be a decimal number (no "+"), infinite with its sign
/// beyond the double range.
double valueOf(std::string_view s);

/// Whether `s` has the form that `generalText` writes for a float or double: "-" for a negative
/// value, then plain digits with an optional fraction without trailing zeros, or a first digit, an
/// optional fraction and "E", a sign and at least two digits.
bool isGeneralText(std::string_view s);

/// Whether `shown` is finite and within `absolute` plus `relative` times the value's magnitude of
/// `value`.
bool near(double shown, double value, double absolute, double relative);

/// `s` in quotes for a fault line, cut after 60 characters.
std::string shownField(std::string_view s);

/// A setting written in its `generalText` form: empty when `text` shows `value` within its seven
/// digits, else one line naming `what`.
std::string settingFault(std::string_view what, std::string_view text, float value);

/// The pieces of `line` between the `separator` characters, empty pieces included.
std::vector<std::string_view> splitAt(std::string_view line, char separator);

}  // namespace vantrel::testing::fields
