// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/dxf_export.h"

#include <dl_dxf.h>
#include <dl_writer_ascii.h>

#include <charconv>
#include <cmath>
#include <locale>
#include <map>
#include <sstream>
#include <string>
#include <system_error>

#include "output/export_drawing.h"

namespace vantrel {
namespace {

// $INSUNITS values.
constexpr int kInches = 1;
constexpr int kMillimetres = 4;

// AutoCAD colour numbers of the layers: the Path view's yellow path and green
// tool centres.
constexpr int kYellowColour = 2;
constexpr int kGreenColour = 3;
// The tabs in red, which stands out from both.
constexpr int kRedColour = 1;

/// The shortest text that reads back as exactly `value`: plain digits from a
/// billionth up to 10^16, the exponent form beyond (a coordinate may be as large
/// as 1e300). No locale is consulted.
std::string realText(double value) {
  if (!std::isfinite(value)) value = 0;
  char text[64];
  const double size = std::fabs(value);
  const bool plain = size == 0 || (size >= 1e-9 && size < 1e16);
  const std::to_chars_result end =
      plain ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed)
            : std::to_chars(text, text + sizeof text, value);
  std::string result(text, end.ptr);
  // Whole numbers keep a decimal point, as DXF writers put them.
  if (plain && result.find('.') == std::string::npos) result += ".0";
  return result;
}

/// dxflib's ASCII writer, writing into memory instead of a file and every real
/// in full: the library's own writer prints reals with 16 decimals at most, which
/// loses the digits of small values (1.234567890123e-07 comes back as
/// 1.23456789e-07) and writes 0.1 + 0.2 as 0.3. Each group is its code, right
/// aligned in three columns, and its value, each on a line of its own, as the
/// library writes them.
///
/// The library writes the objects (the dictionaries, layouts and the like) without
/// their owner, which CAD programs' checks then have to repair. Each object of the
/// OBJECTS section gets its owner (group 330) after its handle: the dictionary
/// that lists it, or 0 for the root dictionary. Every dictionary comes before the
/// objects it lists, so each owner is known when its object is written.
class MemoryDxfWriter final : public DL_WriterA {
 public:
  // The base class opens no file for an empty name and is never asked to write.
  // The group codes go through the stream: the classic locale keeps them free
  // of any thousands separator a program-wide locale could bring.
  MemoryDxfWriter() : DL_WriterA("", DL_VERSION_2000) { out_.imbue(std::locale::classic()); }

  void dxfReal(int gc, double value) const override { group(gc, realText(value)); }
  void dxfInt(int gc, int value) const override { group(gc, std::to_string(value)); }
  void dxfHex(int gc, int value) const override {
    char text[16];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value, 16);
    std::string hex(text, end.ptr);
    for (char& c : hex) c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
    group(gc, hex);
  }
  void dxfString(int gc, const char* value) const override { group(gc, value); }
  void dxfString(int gc, const std::string& value) const override { group(gc, value); }

  std::string text() const { return out_.str(); }

 private:
  void group(int gc, const std::string& value) const {
    write(gc, value);
    if (gc == 2 && lastCode_ == 0 && lastValue_ == "SECTION") inObjects_ = value == "OBJECTS";
    if (gc == 0 && value == "ENDSEC") inObjects_ = false;
    if (inObjects_) {
      if (gc == 0) {
        objectType_ = value;
        objectHandle_.clear();
      } else if (gc == 5 && lastCode_ == 0) {
        objectHandle_ = value;
        const auto owner = owners_.find(value);
        write(330, owner == owners_.end() ? "0" : owner->second);
      } else if (gc == 350 &&
                 (objectType_ == "DICTIONARY" || objectType_ == "ACDBDICTIONARYWDFLT")) {
        owners_.emplace(value, objectHandle_);
      }
    }
    lastCode_ = gc;
    lastValue_ = value;
  }

  void write(int gc, const std::string& value) const {
    out_ << (gc < 10 ? "  " : gc < 100 ? " " : "") << gc << '\n' << value << '\n';
  }

  mutable std::ostringstream out_;
  // What the owners are worked out from: the last group written, whether it
  // stands in the OBJECTS section, the object being written, and the owner of
  // each object a dictionary listed.
  mutable int lastCode_ = -1;
  mutable std::string lastValue_;
  mutable bool inObjects_ = false;
  mutable std::string objectType_;
  mutable std::string objectHandle_;
  mutable std::map<std::string, std::string> owners_;
};

void writeTables(DL_Dxf& dxf, MemoryDxfWriter& dw, bool withTabs) {
  dw.sectionTables();
  dxf.writeVPort(dw);
  dw.tableLinetypes(3);
  dxf.writeLinetype(dw, DL_LinetypeData("BYBLOCK", "BYBLOCK", 0, 0, 0.0));
  dxf.writeLinetype(dw, DL_LinetypeData("BYLAYER", "BYLAYER", 0, 0, 0.0));
  dxf.writeLinetype(dw, DL_LinetypeData("CONTINUOUS", "Continuous", 0, 0, 0.0));
  dw.tableEnd();
  dw.tableLayers(withTabs ? 4 : 3);
  dxf.writeLayer(dw, DL_LayerData("0", 0), DL_Attributes("", 7, 0x00FFFFFF, 100, "CONTINUOUS"));
  dxf.writeLayer(dw, DL_LayerData(kDxfPathLayer, 0),
                 DL_Attributes("", kYellowColour, 0x00FFFF00, 100, "CONTINUOUS"));
  dxf.writeLayer(dw, DL_LayerData(kDxfToolCentreLayer, 0),
                 DL_Attributes("", kGreenColour, 0x0000FF00, 100, "CONTINUOUS"));
  if (withTabs) {
    dxf.writeLayer(dw, DL_LayerData(kDxfTabLayer, 0),
                   DL_Attributes("", kRedColour, 0x00FF0000, 100, "CONTINUOUS"));
  }
  dw.tableEnd();
  dw.tableStyle(1);
  // The library keeps the handle of the style named "Standard" (so spelt) for
  // the dimension style that refers to it; under any other name it would write
  // that reference from memory it never set.
  dxf.writeStyle(dw, DL_StyleData("Standard", 0, 2.5, 1.0, 0.0, 0, 2.5, "txt", ""));
  dw.tableEnd();
  dxf.writeView(dw);
  dxf.writeUcs(dw);
  dw.tableAppid(1);
  dxf.writeAppid(dw, "ACAD");
  dw.tableEnd();
  dxf.writeDimStyle(dw, 1, 1, 1, 1, 1);
  dxf.writeBlockRecord(dw);
  dw.tableEnd();
  dw.sectionEnd();
}

void writeBlocks(DL_Dxf& dxf, MemoryDxfWriter& dw) {
  dw.sectionBlocks();
  for (const char* name : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
    dxf.writeBlock(dw, DL_BlockData(name, 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(dw, name);
  }
  dw.sectionEnd();
}

void writePolyline(DL_Dxf& dxf, MemoryDxfWriter& dw, const DrawingPolyline& line,
                   const char* layer) {
  const DL_Attributes attributes(layer, 256, -1, "BYLAYER", 1.0);
  dxf.writePolyline(
      dw, DL_PolylineData(static_cast<int>(line.vertices.size()), 0, 0, line.closed ? 1 : 0),
      attributes);
  for (const DrawingVertex& vertex : line.vertices) {
    dxf.writeVertex(dw, DL_VertexData(vertex.at.x, vertex.at.y, 0.0, vertex.bulge));
  }
  dxf.writePolylineEnd(dw);
}

}  // namespace

Result<std::string> dxfDrawing(const JobState& job) {
  Result<ExportDrawing> drawing = exportDrawing(job);
  if (!drawing) return drawing.failure();

  DL_Dxf dxf;
  MemoryDxfWriter dw;
  dxf.writeHeader(dw);
  dw.dxfString(9, "$INSUNITS");
  dw.dxfInt(70, drawing.value().metric ? kMillimetres : kInches);
  dw.sectionEnd();
  writeTables(dxf, dw, !drawing.value().tabs.empty());
  writeBlocks(dxf, dw);
  dw.sectionEntities();
  for (const DrawingPolyline& line : drawing.value().paths) {
    writePolyline(dxf, dw, line, kDxfPathLayer);
  }
  for (const DrawingPolyline& line : drawing.value().toolCentres) {
    writePolyline(dxf, dw, line, kDxfToolCentreLayer);
  }
  for (const DrawingPolyline& line : drawing.value().tabs) {
    writePolyline(dxf, dw, line, kDxfTabLayer);
  }
  dw.sectionEnd();
  dxf.writeObjects(dw);
  dxf.writeObjectsEnd(dw);
  dw.dxfEOF();
  return dw.text();
}

}  // namespace vantrel
