// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/dxf_guard.h"

#include <dl_creationinterface.h>
#include <dl_dxf.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>

namespace vantrel {
namespace {

// ---------------------------------------------------------------------------
// The guard in front of the library. dxflib reads a line into a fixed buffer of
// 1024 characters and stops reading, without ever seeing the end, at a longer
// one; it allocates the points a polyline, spline or leader announces (an int
// count that it multiplies, overflowing) before any of them arrive; and an
// entity without its own count takes the previous entity's points again, as a
// hatch without boundaries takes the previous hatch's edges, so a crafted file
// makes it work quadratically. The guard walks the groups as the library will
// and refuses such a file before the library sees it.

/// No line of a text DXF file is this long; dxflib cannot read 1024 or more.
constexpr std::size_t kLongestLine = 1000;
/// Group codes at or above this are ignored by the library.
constexpr int kLibraryGroupCodeLimit = 1100;

/// The library's own integer reading (strtol, then the value as an int): blanks
/// skipped, a sign, decimal digits up to the first other character, saturated at
/// the range of a long and then cut to an int as the library's cast does.
int libraryInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                             text[i] == '\v' || text[i] == '\f' || text[i] == '\r')) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulated as a negative number, whose range holds LONG_MIN.
  long value = 0;
  bool saturated = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int digit = text[i] - '0';
    if (saturated) continue;
    if (value < (LONG_MIN + digit) / 10) {
      saturated = true;
      continue;
    }
    value = value * 10 - digit;
  }
  long result = 0;
  if (saturated) {
    result = negative ? LONG_MIN : LONG_MAX;
  } else {
    result = negative ? value : (value == LONG_MIN ? LONG_MAX : -value);
  }
  return static_cast<int>(static_cast<unsigned long>(result));
}

/// A line as the library keeps it: up to its first NUL character, without the
/// carriage returns and line feeds at its end.
std::string_view libraryLine(std::string_view line) {
  line = line.substr(0, line.find('\0'));
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return line;
}

/// The entities whose data the library gathers into arrays of its own.
enum class Gathered { Nothing, LwPolyline, Polyline, Spline, Leader, Hatch };

Gathered gatheredBy(std::string_view type) {
  if (type == "LWPOLYLINE") return Gathered::LwPolyline;
  if (type == "POLYLINE") return Gathered::Polyline;
  if (type == "SPLINE") return Gathered::Spline;
  if (type == "LEADER") return Gathered::Leader;
  if (type == "HATCH") return Gathered::Hatch;
  return Gathered::Nothing;
}

/// Walks the groups of the file as dxflib will read them and refuses what the
/// library cannot read safely, and a file that is cut short.
class GroupGuard {
 public:
  Status check(std::string_view bytes) {
    std::size_t lineNumber = 0;
    std::size_t position = 0;
    std::string_view code;
    bool haveCode = false;
    while (position < bytes.size()) {
      std::size_t end = bytes.find('\n', position);
      if (end == std::string_view::npos) end = bytes.size();
      const std::string_view line = bytes.substr(position, end - position);
      position = end + 1;
      ++lineNumber;
      if (line.size() > kLongestLine) {
        return Failure{"line " + std::to_string(lineNumber) + " is longer than " +
                       std::to_string(kLongestLine) + " characters, which no DXF line is"};
      }
      if (!haveCode) {
        code = line;
        haveCode = true;
        continue;
      }
      haveCode = false;
      if (Status taken = take(libraryInt(libraryLine(code)), libraryLine(line), lineNumber);
          !taken) {
        return taken;
      }
    }
    if (Status finished = finishEntity(); !finished) return finished;
    if (hatchWork_ > groups_) {
      return Failure{"its hatches repeat more boundary edges than the file holds"};
    }
    if (!sawSection_) return Failure{"it is not a DXF drawing (it has no SECTION)"};
    if (!endsWithEof_) {
      return Failure{
          "it ends before the drawing does (there is no EOF at its end): the file is "
          "truncated"};
    }
    return Status::success();
  }

 private:
  Status take(int code, std::string_view value, std::size_t lineNumber) {
    ++groups_;
    endsWithEof_ = code == 0 && value == "EOF";
    if (code == 999) return Status::success();
    if (code == 0 || code == 9) {
      if (Status finished = finishEntity(); !finished) return finished;
      if (code == 0 && value == "SECTION") sawSection_ = true;
      gathered_ = gatheredBy(value);
      entityType_ = std::string(value);
      entityLine_ = lineNumber;
      entityGroups_ = 0;
      largestCount_ = 0;
      hatchLoopsSeen_ = false;
      return Status::success();
    }
    if (code >= kLibraryGroupCodeLimit) return Status::success();
    ++entityGroups_;
    switch (gathered_) {
      case Gathered::LwPolyline:
        if (code == 90) {
          vertexCount_ = count(value);
          vertexIndex_ = -1;
        } else if (code == 10 && vertexIndex_ < vertexCount_ - 1) {
          ++vertexIndex_;
        }
        break;
      case Gathered::Spline:
        if (code == 72) knotCount_ = count(value);
        if (code == 73) controlCount_ = count(value);
        if (code == 74) fitCount_ = count(value);
        break;
      case Gathered::Leader:
        if (code == 76) leaderCount_ = count(value);
        break;
      case Gathered::Hatch:
        // A hatch's first boundary drops the edges kept from the one before.
        if ((code == 92 || code == 93) && !hatchLoopsSeen_) {
          hatchLoopsSeen_ = true;
          hatchEdges_ = 0;
        }
        ++hatchEdges_;
        break;
      case Gathered::Polyline:
      case Gathered::Nothing:
        break;
    }
    return Status::success();
  }

  std::int64_t count(std::string_view value) {
    const std::int64_t n = libraryInt(value);
    // A negative count is kept as the largest, so that it is refused too.
    largestCount_ = n < 0 ? INT64_MAX : std::max(largestCount_, n);
    return n;
  }

  Status finishEntity() {
    const auto groups = static_cast<std::int64_t>(entityGroups_);
    std::int64_t points = 0;
    switch (gathered_) {
      case Gathered::LwPolyline:
      case Gathered::Polyline:
        // The library keeps the vertices it filled, for the next polyline too.
        vertexCount_ = std::min(vertexCount_, vertexIndex_ + 1);
        if (gathered_ == Gathered::LwPolyline) points = std::max<std::int64_t>(vertexCount_, 0);
        break;
      case Gathered::Spline:
        points = std::max({knotCount_, controlCount_, fitCount_, std::int64_t{0}});
        break;
      case Gathered::Leader:
        points = std::max<std::int64_t>(leaderCount_, 0);
        break;
      case Gathered::Hatch:
        hatchWork_ += hatchEdges_;
        break;
      case Gathered::Nothing:
        break;
    }
    gathered_ = Gathered::Nothing;
    if (largestCount_ > groups || points > groups) {
      return Failure{"the " + entityType_ + " at line " + std::to_string(entityLine_) +
                     " is damaged: it announces more points than it holds"};
    }
    return Status::success();
  }

  std::size_t groups_ = 0;
  bool sawSection_ = false;
  bool endsWithEof_ = false;
  // The entity being read.
  Gathered gathered_ = Gathered::Nothing;
  std::string entityType_;
  std::size_t entityLine_ = 0;
  std::size_t entityGroups_ = 0;
  std::int64_t largestCount_ = 0;
  // The library's arrays, which outlive the entity that filled them.
  std::int64_t vertexCount_ = 0, vertexIndex_ = 0;
  std::int64_t knotCount_ = 0, controlCount_ = 0, fitCount_ = 0;
  std::int64_t leaderCount_ = 0;
  bool hatchLoopsSeen_ = false;
  std::size_t hatchEdges_ = 0;
  std::size_t hatchWork_ = 0;
};

/// The bytes as a stream, without a copy.
class ByteStreamBuffer : public std::streambuf {
 public:
  explicit ByteStreamBuffer(std::string_view bytes) {
    char* begin = const_cast<char*>(bytes.data());
    setg(begin, begin, begin + bytes.size());
  }
};

}  // namespace

Status readGuardedDxf(std::string_view bytes, DL_CreationInterface& reader) {
  if (bytes.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    return Failure{"the file is empty"};
  }
  if (bytes.starts_with("AutoCAD Binary DXF")) {
    return Failure{"it is a binary DXF file; only text DXF files can be read"};
  }
  if (Status guarded = GroupGuard().check(bytes); !guarded) return guarded;

  ByteStreamBuffer buffer(bytes);
  std::istream stream(&buffer);
  try {
    auto dxf = std::make_unique<DL_Dxf>();
    if (!dxf->in(stream, &reader)) return Failure{"the file cannot be read"};
  } catch (const std::exception& error) {
    return Failure{std::string("the DXF reader stopped: ") + error.what()};
  }
  return Status::success();
}

}  // namespace vantrel
