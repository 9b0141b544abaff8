#include "output/cnc_program.h"

#include "job/number_text.h"

namespace vantrel {

namespace {

constexpr std::string_view kCrLf = "\r\n";

/// The X and Y words of a move: four decimals, at least one digit before the point.
std::string xyWords(double x, double y) {
  return "X" + patternText(x, "#0.0000") + " Y" + patternText(y, "#0.0000");
}

void addLine(std::string& text, std::string_view line) {
  text += line;
  text += kCrLf;
}

}  // namespace

std::string cncProgram(const JobState& job) {
  std::string text;
  addLine(text, job.isMetric() ? "G21 G40 G80 G90" : "G20 G40 G80 G90");
  addLine(text, "G92 X0 Y0 Z0");
  addLine(text, "S" + generalText(job.spindleSpeed));
  addLine(text, "G00 Z0.2");
  addLine(text, "M03 F" + generalText(job.feedRate));
  for (int i = 1; i <= job.pointCount; ++i) {
    const std::string words = xyWords(job.points.cutterX[i], job.points.cutterY[i]);
    if (i == 1) {
      addLine(text, "G00 " + words + " Z0.2");
    }
    addLine(text, "G01 " + words + " Z-0.2");
  }
  addLine(text, "G00 Z 0.2");
  // The return to the origin writes the integer 0, not a coordinate.
  addLine(text, "G00 X" + patternText(0, "#0.0000") + " Y" + patternText(0, "#0.0000") + " Z 0.2");
  addLine(text, "M30");
  return text;
}

std::string cncFileBytes(std::string_view programText) {
  std::string bytes;
  bytes.reserve(programText.size() + kCrLf.size());
  appendPrintLine(bytes, {PrintItem(programText)});
  return bytes;
}

Status printCncProgram(std::string_view programText, Printer& printer) {
  printer.setFontSize(kProgramPrintoutFontSize);
  std::string_view rest = programText;
  do {
    const std::size_t end = rest.find(kCrLf);
    if (end == std::string_view::npos) {
      printer.printLine(rest);
      break;
    }
    printer.printLine(rest.substr(0, end));
    rest.remove_prefix(end + kCrLf.size());
  } while (!rest.empty());
  return printer.endDocument();
}

}  // namespace vantrel
