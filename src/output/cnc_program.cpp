#include "output/cnc_program.h"

#include <algorithm>
#include <vector>

#include "job/machining_settings.h"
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
  const int count = std::max<int>(job.pointCount, 0);
  // Each tool centre's words are written once and copied into every pass.
  std::vector<std::string> centres;
  centres.reserve(static_cast<std::size_t>(count));
  std::size_t centreBytes = 0;
  for (int i = 1; i <= count; ++i) {
    centres.push_back(xyWords(job.points.cutterX[i], job.points.cutterY[i]));
    centreBytes += centres.back().size();
  }
  const std::vector<float> levels = cuttingLevels(machiningSettingsOf(job));
  const std::string clearance = generalText(job.clearance);
  const std::string feed = generalText(job.feedRate);
  // With a plunge feed of its own, each plunge names it and the cutting move after
  // it names the horizontal feed again; without one, no move names a feed.
  const bool ownPlungeFeed = job.plungeFeed > 0;
  const std::string plungeFeedWord = ownPlungeFeed ? " F" + generalText(job.plungeFeed) : "";
  const std::string cuttingFeedWord = ownPlungeFeed ? " F" + feed : "";
  // On a closed path the last tool centre is the first, so the tool plunges to the
  // next level where it stands; otherwise it retracts and returns above the first.
  const PointTable& p = job.points;
  const bool closed = count >= 1 && p.cornerX[count] == p.cornerX[1] &&
                      p.cornerY[count] == p.cornerY[1] && centres.back() == centres.front();

  std::string text;
  text.reserve(160 + levels.size() * (centreBytes + (static_cast<std::size_t>(count) + 3) * 32));
  addLine(text, job.isMetric() ? "G21 G40 G80 G90" : "G20 G40 G80 G90");
  addLine(text, "G92 X0 Y0 Z0");
  addLine(text, "S" + generalText(job.spindleSpeed));
  text += "G00 Z";
  addLine(text, clearance);
  addLine(text, "M03 F" + feed);
  if (count > 0) {
    std::string levelWord;
    for (std::size_t pass = 0; pass < levels.size(); ++pass) {
      levelWord = " Z" + generalText(-levels[pass]);
      if (pass == 0 || !closed) {
        if (pass > 0) {
          text += "G00 Z";
          addLine(text, clearance);
        }
        text += "G00 ";
        text += centres.front();
        text += " Z";
        addLine(text, clearance);
      }
      // The plunge: straight down at the first tool centre.
      text += "G01 ";
      text += centres.front();
      text += levelWord;
      addLine(text, plungeFeedWord);
      for (std::size_t i = 1; i < centres.size(); ++i) {
        text += "G01 ";
        text += centres[i];
        text += levelWord;
        if (i == 1) text += cuttingFeedWord;
        text += kCrLf;
      }
    }
  }
  text += "G00 Z ";
  addLine(text, clearance);
  // The return to the origin writes the integer 0, not a coordinate.
  text += "G00 X" + patternText(0, "#0.0000") + " Y" + patternText(0, "#0.0000") + " Z ";
  addLine(text, clearance);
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
