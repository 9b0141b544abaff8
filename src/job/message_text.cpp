// SPDX-License-Identifier: GPL-3.0-or-later
#include "job/message_text.h"

namespace vantrel {
namespace {

/// The length of the UTF-8 sequence that starts `text`, 0 when it is not a
/// well-formed one or stands for a control character.
std::size_t printableLength(std::string_view text) {
  // Bytes are compared as unsigned char because plain char may be signed, which would make 0x80
  // and above negative. `text` must not be empty, since byte 0 is read at once.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return lead < 0x20 || lead == 0x7F ? 0 : 1;
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text is refused here, before the loop reads past that
  // end.
  if (text.size() < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
  }
  // Overlong forms, UTF-16 surrogates and code points beyond U+10FFFF.
  if (lead == 0xE0 && byte(1) < 0xA0) return 0;
  if (lead == 0xED && byte(1) >= 0xA0) return 0;
  if (lead == 0xF0 && byte(1) < 0x90) return 0;
  if (lead == 0xF4 && byte(1) >= 0x90) return 0;
  // The control characters U+0080 to U+009F.
  if (lead == 0xC2 && byte(1) < 0xA0) return 0;
  return length;
}

std::string fileMessage(std::string_view action, std::string_view path, std::string_view why) {
  std::string text(action);
  text += ' ';
  text += quotedText(path, kShownFileNameCharacters);
  text += ": ";
  text += why;
  return text;
}

}  // namespace

std::string shownText(std::string_view text, std::size_t characters) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  std::size_t count = 0;
  std::size_t k = 0;
  // Each turn spends one of the `characters`, on a whole sequence or on one escaped byte, so the
  // limit never splits a sequence.
  while (k < text.size() && count < characters) {
    const std::size_t length = printableLength(text.substr(k));
    if (length > 0) {
      shown.append(text.substr(k, length));
      k += length;
    } else {
      const auto byte = static_cast<unsigned char>(text[k]);
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0x0F];
      // Only the offending byte is passed over, so reading resumes right behind it: the byte E2
      // followed by the letter A gives \xE2 and then A.
      ++k;
    }
    ++count;
  }
  // Text is left over only when the limit ended the loop, so a text of exactly `characters`
  // characters gets no dots.
  if (k < text.size()) shown += "...";
  return shown;
}

std::string quotedText(std::string_view text, std::size_t characters) {
  return "\"" + shownText(text, characters) + "\"";
}

std::string cannotOpenText(std::string_view path, std::string_view why) {
  return fileMessage("cannot open", path, why);
}

std::string cannotSaveText(std::string_view path, std::string_view why) {
  return fileMessage("cannot save", path, why);
}

}  // namespace vantrel
