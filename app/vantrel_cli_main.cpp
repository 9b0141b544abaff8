// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-cli: converts a milling job without a window. The job comes from a points
// file or an entry text, the tool settings from options, and each output is written
// exactly as the desktop program's command for it writes it.

#include <CLI/CLI.hpp>
#include <csignal>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/batch_job.h"
#include "commands/tool_dialog_logic.h"
#include "input/strict_number.h"
#include "job/controller_profile.h"
#include "job/settings_table.h"
#include "platform/disk_file_system.h"
#include "vantrel_version.h"

#ifdef VANTREL_HAVE_QT_GUI
#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "svg/svg_drawing.h"
#include "view/raster_surface.h"
#endif

namespace {

// Turns the command line into one BatchOptions value and hands it to runBatch, whose return value
// becomes the exit status. Option texts first land in local strings that the parser fills by
// reference; after a successful parse they are converted and copied into the options, so an option
// that was not given leaves its field untouched. Numbers pass through strictNumber twice, once as
// a check during parsing and once for the value. Outputs are gathered last, because their order
// comes from the parser's record of the command line. Failed parsing ends with the status below
// before any job work starts.
constexpr int kExitUsage = 2;

// Reads a tool setting as the tool dialog reads its boxes; a value the dialog
// would refuse is a usage error. The parser puts the option's name in front of
// the reason ("--diameter: \"abc\" is not a number").
std::function<std::string(const std::string&)> settingValidator() {
  return [](const std::string& text) -> std::string {
    auto value = vantrel::strictNumber(text);
    if (!value) return value.error();
    return {};
  };
}

// The diameter as the tool dialog takes it: a number, and not a negative one
// ("--diameter: -0.5 is negative").
std::function<std::string(const std::string&)> diameterValidator() {
  return [](const std::string& text) -> std::string {
    auto value = vantrel::strictNumber(text);
    if (!value) return value.error();
    return vantrel::diameterRefusal(value.value());
  };
}

// The gap within which a drawing's ends meet: a number, and not a negative one
// ("--gap: -0.5 is negative").
std::function<std::string(const std::string&)> gapValidator() {
  return [](const std::string& text) -> std::string {
    auto value = vantrel::strictNumber(text);
    if (!value) return value.error();
    if (value.value() < 0) return text + " is negative";
    return {};
  };
}

// The gap as the double its digits give (the validator has taken it): a gap of
// 0.01 is 0.01, not the float nearest it.
double gapValue(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t last = text.find_last_not_of(' ');
  double value = 0;
  vantrel::readDecimal(std::string_view(text).substr(first, last - first + 1), value);
  return value;
}

#ifdef VANTREL_HAVE_QT_GUI
vantrel::Result<std::string> encodePng(const vantrel::RasterSurface& picture) {
  QImage image(reinterpret_cast<const uchar*>(picture.pixels()), picture.width(), picture.height(),
               picture.bytesPerLine(), QImage::Format_RGB32);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return vantrel::Failure{"cannot encode the picture as PNG"};
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
#endif

}  // namespace

int main(int argc, char** argv) {
  // A reader of standard output that goes away (`vantrel-cli --gcode - | head`)
  // makes the write fail with a message and exit status 1, instead of ending
  // the program silently by the signal.
  std::signal(SIGPIPE, SIG_IGN);
  CLI::App app{"Computes the tool centres of a milling job and writes its outputs."};
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.set_version_flag(
      "--version", std::string("vantrel-cli ") + vantrel::kVersion + "\n" + vantrel::kVersionNotice,
      "Print the version and exit");

  vantrel::BatchOptions options;
  std::string points, entry, units, side, diameter, feed, speed;
  auto* pointsOption =
      app.add_option("--points", points, "Open this points file as the job")->type_name("FILE");
  auto* entryOption =
      app.add_option("--entry", entry,
                     "Take this file's text as the point entry text (- for standard input)")
          ->type_name("FILE");
  pointsOption->excludes(entryOption);
  std::string dxf, gap;
  std::vector<std::string> layers;
  auto* dxfOption =
      app.add_option("--dxf", dxf,
                     "Import the whole part this DXF drawing holds: its lines, arcs, circles, "
                     "polylines, ellipses, splines and blocks chained into contours")
          ->type_name("FILE")
          ->excludes(pointsOption, entryOption);
  app.add_option("--gap", gap,
                 "Join the ends of the drawing's segments that lie this close (in the part's "
                 "unit; 0.01 mm or 0.0004 in unless given)")
      ->check(gapValidator())
      ->type_name("NUMBER")
      ->needs(dxfOption);
  app.add_option("--layer", layers,
                 "Read only this layer of the drawing (repeatable; unless given, every layer "
                 "that is neither frozen nor off)")
      ->type_name("NAME")
      ->allow_extra_args(false)
      ->needs(dxfOption);
  app.add_option("--units", units,
                 "Switch the units as the tool dialog does: in or mm (the unit's default tool; "
                 "the " +
                     vantrel::convertedSettingNames(&vantrel::SettingRow::helpName) +
                     " the input set are converted)")
      ->check(CLI::IsMember({"in", "mm"}));
  app.add_option("--diameter", diameter, "Tool diameter (0 or more)")
      ->check(diameterValidator())
      ->type_name("NUMBER");
  app.add_option("--feed", feed, "Horizontal feed")->check(settingValidator())->type_name("NUMBER");
  app.add_option("--speed", speed, "Spindle speed")->check(settingValidator())->type_name("NUMBER");
  app.add_option("--side", side, "Offset side: left or right")
      ->check(CLI::IsMember({"left", "right"}));
  std::string controller;
  std::vector<std::string> controllerWords;
  for (const vantrel::ControllerName& name : vantrel::controllerNames()) {
    controllerWords.emplace_back(name.word);
  }
  app.add_option("--controller", controller,
                 "The controller the program is written for: classic (the default), grbl or "
                 "linuxcnc (a comment block, a full modal preamble on G54, the spin-up dwell, "
                 "tool change and coolant)")
      ->check(CLI::IsMember(controllerWords));
  // The machining settings, one option each from the settings table: a choice
  // takes one of its words, a number is read as the tool dialog reads its box.
  // The choices stand beside the side option, the numbers after them.
  struct SettingOption {
    const vantrel::SettingRow* row;
    std::string text;
  };
  std::vector<SettingOption> settingOptions;
  for (const bool choices : {true, false}) {
    for (const vantrel::SettingRow& row : vantrel::settingRows()) {
      if (row.isChoice() == choices) settingOptions.push_back({&row, {}});
    }
  }
  for (SettingOption& setting : settingOptions) {
    const vantrel::SettingRow& row = *setting.row;
    CLI::Option* option =
        app.add_option(std::string(row.option), setting.text, std::string(row.optionHelp));
    if (row.isChoice()) {
      std::vector<std::string> words;
      for (const vantrel::SettingChoice& choice : row.choices) words.emplace_back(choice.word);
      option->check(CLI::IsMember(words));
    } else {
      option->check(settingValidator())->type_name("NUMBER");
    }
  }

  struct OutputOption {
    const char* name;
    vantrel::BatchOutput kind;
    const char* help;
    std::vector<std::string> paths;
  };
  std::vector<OutputOption> outputs = {
      {"--gcode", vantrel::BatchOutput::Gcode, "Write the CNC program file", {}},
      {"--compact5", vantrel::BatchOutput::Compact5, "Write the Compact5 file", {}},
      {"--table", vantrel::BatchOutput::Table, "Write the offset table", {}},
      {"--printout", vantrel::BatchOutput::Printout, "Write the point printout as text", {}},
      {"--save-points", vantrel::BatchOutput::SavePoints, "Write the points file", {}},
      {"--json", vantrel::BatchOutput::Json, "Write the computed job as JSON", {}},
#ifdef VANTREL_HAVE_QT_GUI
      {"--plot", vantrel::BatchOutput::Plot, "Write the Path view at 1X as a PNG picture", {}},
#endif
      {"--export-dxf",
       vantrel::BatchOutput::Dxf,
       "Write the path and the tool-centre path as a DXF drawing (layers PATH and TOOL_CENTRE)",
       {}},
#ifdef VANTREL_HAVE_QT_GUI
      {"--svg",
       vantrel::BatchOutput::Svg,
       "Write the path, the tool-centre path and the band the tool sweeps as a true-scale SVG "
       "picture",
       {}},
#endif
  };
  for (OutputOption& output : outputs) {
    app.add_option(output.name, output.paths,
                   std::string(output.help) + " (FILE or - for standard output)")
        ->type_name("FILE")
        ->allow_extra_args(false);
  }

  std::vector<std::string> cuts;
  app.add_option("--cut", cuts,
                 "Cut contour N of a part outside, inside, on the line, on its left or right, "
                 "clear it as a pocket, or not at all (repeatable; contours numbered as --check "
                 "lists them)")
      ->type_name("N=outside|inside|on|left|right|pocket|off")
      ->allow_extra_args(false)
      ->check([](const std::string& text) -> std::string {
        auto choice = vantrel::parseContourCutChoice(text);
        return choice ? std::string() : choice.error();
      });

  app.add_flag("--check", options.check,
               "Print the lines of the points file that were not read or the report of the "
               "drawing's import, the notices about the entry text, the contours of a part, "
               "where the tool would cut into the path or a contour, what of a contour it "
               "cannot cut, "
               "and the program lines a controller would refuse (exit status 3 when the tool "
               "cuts in, a contour cannot be cut or a line is refused)");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForVersion& version) {
    return app.exit(version);
  } catch (const CLI::ParseError& error) {
    app.exit(error);
    return kExitUsage;
  }

  if (!points.empty()) options.pointsFile = points;
  if (!entry.empty()) options.entryFile = entry;
  if (!dxf.empty()) options.dxfFile = dxf;
  if (!gap.empty()) options.gap = gapValue(gap);
  options.layers = layers;
  if (!units.empty()) options.millimetres = units == "mm";
  if (!diameter.empty()) options.diameter = vantrel::strictNumber(diameter).value();
  if (!feed.empty()) options.feed = vantrel::strictNumber(feed).value();
  if (!speed.empty()) options.speed = vantrel::strictNumber(speed).value();
  if (!side.empty()) options.offsetLeft = side == "left";
  if (!controller.empty()) options.controller = *vantrel::controllerNamed(controller);
  for (const SettingOption& setting : settingOptions) {
    if (setting.text.empty()) continue;
    const vantrel::SettingRow& row = *setting.row;
    if (row.isChoice()) {
      row.setChoice(options.machining, vantrel::choiceNamed(row, setting.text)->value);
    } else {
      options.machining.*row.number = vantrel::strictNumber(setting.text).value();
    }
    options.machiningGiven.push_back(row.setting);
  }

  for (const std::string& cut : cuts) {
    options.contourCuts.push_back(vantrel::parseContourCutChoice(cut).value());
  }

  // Outputs are written in the order they stand on the command line.
  std::map<const CLI::Option*, std::size_t> taken;
  for (const CLI::Option* option : app.parse_order()) {
    for (const OutputOption& output : outputs) {
      if (app.get_option(output.name) != option) continue;
      std::size_t& next = taken[option];
      if (next < output.paths.size())
        options.outputs.push_back({output.kind, output.paths[next++]});
    }
  }

  vantrel::DiskFileSystem files;
#ifdef VANTREL_HAVE_QT_GUI
  return vantrel::runBatch(options, std::cin, std::cout, std::cerr, files, encodePng,
                           vantrel::svgDrawing);
#else
  return vantrel::runBatch(options, std::cin, std::cout, std::cerr, files);
#endif
}
