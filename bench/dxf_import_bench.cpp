// SPDX-License-Identifier: GPL-3.0-or-later
// The DXF import of a large drawing, measured against dxflib's bare parse of the
// same file: a reader that takes every entity and does nothing with it. The
// import adds its guard's walk over the groups, the gathering of what is not
// read and the path's corners; the import of a whole part adds the placing of
// every entity, the conversion and the chaining of the loose lines and arcs
// into contours.
#include <benchmark/benchmark.h>
#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <algorithm>
#include <charconv>
#include <istream>
#include <random>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "input/drawing_import.h"
#include "input/dxf_import.h"

namespace {

// Builds two DXF texts in memory and times an import and a dxflib parse on each of them. Small
// writers append the tagged groups, the two builders compose whole drawings from them, and each
// drawing is kept after its first use so that the benchmarks paired on it read identical bytes.
// Speeds are given as bytes per second, which makes the two figures of a pair directly comparable.
// The random order comes from a fixed seed.
constexpr int kEntities = 10000;

// Appends one DXF group: the code on one line and its value on the next. The other writers all end
// here, so the line ending is decided in this one place.
void group(std::string& text, int code, std::string_view value) {
  text += std::to_string(code);
  text += "\r\n";
  text += value;
  text += "\r\n";
}
// Writes the number in fixed notation with six decimals, so 4.5 becomes 4.500000 and no exponent
// appears. std::to_chars adds no terminating zero, hence the length taken from the end pointer.
void group(std::string& text, int code, double value) {
  char buffer[32];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  group(text, code, std::string_view(buffer, static_cast<std::size_t>(end.ptr - buffer)));
}
// Writes what the entity types here have in common: the type, the handle in hexadecimal, the
// entity marker and the layer. The caller must follow it with the groups of that type, because the
// next group of code 0 starts another entity. Handles have to differ within a drawing, so callers
// pass a running number.
void entityStart(std::string& text, std::string_view type, int handle) {
  group(text, 0, type);
  char buffer[16];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, handle, 16);
  group(text, 5, std::string_view(buffer, static_cast<std::size_t>(end.ptr - buffer)));
  group(text, 100, "AcDbEntity");
  group(text, 8, "CONTOUR");
}

/// A drawing of about 5 MB in millimetres: the path first (a closed outline of
/// 44 corners, two of them rounded), then 9,999 more entities: polylines of 44
/// vertices, lines, circles and arcs, as a drawing of many parts holds them.
std::string largeDrawing() {
  std::string text;
  group(text, 999, "a drawing of many parts");
  group(text, 0, "SECTION");
  group(text, 2, "HEADER");
  group(text, 9, "$ACADVER");
  group(text, 1, "AC1015");
  group(text, 9, "$INSUNITS");
  group(text, 70, "4");
  group(text, 0, "ENDSEC");
  group(text, 0, "SECTION");
  group(text, 2, "ENTITIES");
  for (int e = 0; e < kEntities; ++e) {
    // Entities stand on a grid of 100 columns with a pitch of 150, wider than any of them. Entity
    // 1234 lands in column 34 of row 12, so dx is 5100 and dy is 1800.
    const double dx = 150.0 * (e % 100), dy = 150.0 * (e / 100);
    switch (e == 0 ? 0 : e % 4) {
      case 0: {
        entityStart(text, "LWPOLYLINE", 0x100 + e);
        group(text, 100, "AcDbPolyline");
        // The vertex count has to agree with the loop below; the flag 1 in group 70 closes the
        // polyline, so the first vertex is not repeated at the end.
        group(text, 90, "44");
        group(text, 70, "1");
        for (int v = 0; v < 44; ++v) {
          const double t = v / 44.0;
          // The first 22 vertices run right along the bottom, the other 22 back along the top:
          // vertex 11 is at x = 50, vertex 22 at 100 and vertex 33 at 50 again.
          group(text, 10, dx + (v < 22 ? 100.0 * t * 2 : 100.0 * (2 - 2 * t)));
          group(text, 20, dy + (v < 22 ? 0.0 : 60.0) + 0.25 * (v % 3));
          // Two corners rounded, on the short sides.
          if (v == 20 || v == 42) group(text, 42, 0.41421356);
        }
        break;
      }
      case 1:
        entityStart(text, "LINE", 0x100 + e);
        group(text, 100, "AcDbLine");
        group(text, 10, dx);
        group(text, 20, dy);
        group(text, 30, 0.0);
        group(text, 11, dx + 40.0);
        group(text, 21, dy + 30.0);
        group(text, 31, 0.0);
        break;
      case 2:
        entityStart(text, "CIRCLE", 0x100 + e);
        group(text, 100, "AcDbCircle");
        group(text, 10, dx + 20.0);
        group(text, 20, dy + 20.0);
        group(text, 30, 0.0);
        group(text, 40, 4.5);
        break;
      default:
        entityStart(text, "ARC", 0x100 + e);
        group(text, 100, "AcDbCircle");
        group(text, 10, dx + 50.0);
        group(text, 20, dy + 30.0);
        group(text, 30, 0.0);
        group(text, 40, 12.0);
        group(text, 100, "AcDbArc");
        group(text, 50, 15.0);
        group(text, 51, 165.0);
        break;
    }
  }
  group(text, 0, "ENDSEC");
  group(text, 0, "EOF");
  return text;
}

// Built on the first call and kept until the program ends, so the returned reference stays valid
// and later calls cost nothing.
const std::string& drawing() {
  static const std::string text = largeDrawing();
  return text;
}

// Lets an istream read the bytes where they lie, without the copy a string stream would make and
// add to the parse time. The bytes must outlive the buffer. The cast is there because setg takes
// non-const pointers; only a read area is set, and reading past it gives end of file.
class ByteStreamBuffer : public std::streambuf {
 public:
  explicit ByteStreamBuffer(std::string_view bytes) {
    char* begin = const_cast<char*>(bytes.data());
    setg(begin, begin, begin + bytes.size());
  }
};

void BM_DxfImportLargeDrawing(benchmark::State& state) {
  const std::string& bytes = drawing();
  for (auto _ : state) {
    auto result = vantrel::importDxf(bytes);
    if (!result) state.SkipWithError(result.error().c_str());
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_DxfImportLargeDrawing)->Unit(benchmark::kMillisecond);

void BM_DxflibBareParseLargeDrawing(benchmark::State& state) {
  const std::string& bytes = drawing();
  for (auto _ : state) {
    // Parsing uses up the stream, so each round needs a new one; the adapter's empty callbacks
    // discard the entities.
    ByteStreamBuffer buffer(bytes);
    std::istream stream(&buffer);
    DL_CreationAdapter nothing;
    DL_Dxf dxf;
    benchmark::DoNotOptimize(dxf.in(stream, &nothing));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_DxflibBareParseLargeDrawing)->Unit(benchmark::kMillisecond);

constexpr int kPartPlates = 625;  ///< of 8 entities each: 5,000 entities

/// A drawing of 625 filleted plates (100 x 60 mm, 5 mm fillets) as CAD programs
/// export outlines: 5,000 LINE and ARC entities in random order, each line drawn
/// either way round.
std::string partDrawing() {
  // For a line, a and b are the start and c and d the end. For an arc, a and b are the centre, c
  // is the radius, d is unused, and from and to are angles in degrees.
  struct Entity {
    bool arc;
    double a, b, c, d, from = 0, to = 0;
  };
  std::vector<Entity> entities;
  for (int p = 0; p < kPartPlates; ++p) {
    const double x = 120.0 * (p % 25), y = 80.0 * (p / 25);
    entities.push_back({false, x + 5, y, x + 95, y});
    entities.push_back({false, x + 100, y + 5, x + 100, y + 55});
    entities.push_back({false, x + 95, y + 60, x + 5, y + 60});
    entities.push_back({false, x, y + 55, x, y + 5});
    // Each arc closes the gap between two lines: this one starts at 270 degrees, at (x + 95, y)
    // where the bottom line ends, and stops at 360, at (x + 100, y + 5) where the right side
    // begins.
    entities.push_back({true, x + 95, y + 5, 5, 0, 270, 360});
    entities.push_back({true, x + 95, y + 55, 5, 0, 0, 90});
    entities.push_back({true, x + 5, y + 55, 5, 0, 90, 180});
    entities.push_back({true, x + 5, y + 5, 5, 0, 180, 270});
  }
  // The same generator shuffles the entities and later picks the lines to turn round, so adding a
  // draw in between changes the drawing.
  std::mt19937 random(23);
  std::shuffle(entities.begin(), entities.end(), random);
  std::string text;
  group(text, 0, "SECTION");
  group(text, 2, "HEADER");
  group(text, 9, "$ACADVER");
  group(text, 1, "AC1015");
  group(text, 9, "$INSUNITS");
  group(text, 70, "4");
  group(text, 0, "ENDSEC");
  group(text, 0, "SECTION");
  group(text, 2, "ENTITIES");
  int handle = 0x100;
  for (Entity& e : entities) {
    if (e.arc) {
      entityStart(text, "ARC", handle++);
      group(text, 100, "AcDbCircle");
      group(text, 10, e.a);
      group(text, 20, e.b);
      group(text, 30, 0.0);
      group(text, 40, e.c);
      group(text, 100, "AcDbArc");
      group(text, 50, e.from);
      group(text, 51, e.to);
      continue;
    }
    // Only lines are turned round: a DXF arc runs counterclockwise from its start angle to its end
    // angle, so swapping those would draw the rest of the circle instead.
    if (random() % 2 == 0) {
      std::swap(e.a, e.c);
      std::swap(e.b, e.d);
    }
    entityStart(text, "LINE", handle++);
    group(text, 100, "AcDbLine");
    group(text, 10, e.a);
    group(text, 20, e.b);
    group(text, 30, 0.0);
    group(text, 11, e.c);
    group(text, 21, e.d);
    group(text, 31, 0.0);
  }
  group(text, 0, "ENDSEC");
  group(text, 0, "EOF");
  return text;
}

// Kept like the large drawing, and shared by the two benchmarks below.
const std::string& part() {
  static const std::string text = partDrawing();
  return text;
}

void BM_DxfImportPart(benchmark::State& state) {
  const std::string& bytes = part();
  std::size_t contours = 0;
  for (auto _ : state) {
    auto result = vantrel::importDrawing(bytes, {});
    if (!result) {
      state.SkipWithError(result.error().c_str());
      break;
    }
    contours = result.value().contours.size();
    benchmark::DoNotOptimize(result);
  }
  // A time counts only if the work was done: 5,000 entities must give 625 contours, one for each
  // plate's eight. The count is that of the last round.
  if (contours != static_cast<std::size_t>(kPartPlates)) {
    state.SkipWithError("the plates did not chain into one outline each");
  }
  state.counters["contours"] = static_cast<double>(contours);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DxfImportPart)->Unit(benchmark::kMillisecond);

// The baseline for the import of the part: the same bytes, parsed with nothing placed, converted
// or chained.
void BM_DxflibBareParse(benchmark::State& state) {
  const std::string& bytes = part();
  for (auto _ : state) {
    ByteStreamBuffer buffer(bytes);
    std::istream stream(&buffer);
    DL_CreationAdapter nothing;
    DL_Dxf dxf;
    benchmark::DoNotOptimize(dxf.in(stream, &nothing));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DxflibBareParse)->Unit(benchmark::kMillisecond);

}  // namespace
