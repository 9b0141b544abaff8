// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/part_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "geometry/segment_geometry.h"
#include "job/number_text.h"

namespace vantrel {

namespace {

CutSide cutSideOf(ContourCut travel) {
  if (travel == ContourCut::Left) return CutSide::Left;
  if (travel == ContourCut::Right) return CutSide::Right;
  return CutSide::On;
}

/// Moves the tool paths into cutting order: from `at`, the path whose start is
/// nearest comes next (the first given on a tie), and the tool then stands at
/// its end. Adds the travel to `rapidLength` and leaves `at` where the last
/// path ends.
std::vector<Contour> nearestFirst(std::vector<Contour> paths, PlanePoint& at, double& rapidLength) {
  std::vector<Contour> ordered;
  ordered.reserve(paths.size());
  std::vector<bool> taken(paths.size(), false);
  for (std::size_t round = 0; round < paths.size(); ++round) {
    std::size_t next = 0;
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < paths.size(); ++k) {
      if (taken[k]) continue;
      const double distance = distanceBetween(at, paths[k].start);
      if (distance < nearest) {
        nearest = distance;
        next = k;
      }
    }
    taken[next] = true;
    rapidLength += nearest;
    at = paths[next].end();
    ordered.push_back(std::move(paths[next]));
  }
  return ordered;
}

/// A number as the check words it: rounded to the four decimals the program
/// gives the machine, without trailing zeros.
std::string fourDecimalsText(double value) { return generalText(std::round(value * 1e4) / 1e4); }

std::string placeText(PlanePoint p) { return fourDecimalsText(p.x) + ", " + fourDecimalsText(p.y); }

std::string contourNumberText(std::size_t index) {
  return generalText(
      static_cast<int>(std::min<std::size_t>(index + 1, std::numeric_limits<int>::max())));
}

/// The length left uncut; a stretch too short to show in four decimals is said
/// to be below one digit rather than 0.
std::string uncutLengthText(double length, bool millimetres) {
  const std::string unit = millimetres ? " mm" : " in";
  if (std::round(length * 1e4) == 0) return "less than 0.0001" + unit;
  return fourDecimalsText(length) + unit;
}

}  // namespace

PartPlan planPart(const std::vector<Contour>& contours,
                  const std::vector<std::optional<ContourCut>>& cutsGiven, double toolRadius,
                  const PocketClearing& pockets) {
  const std::size_t n = contours.size();
  const std::vector<ContourFinding> foundAsGiven = findContourProblems(contours);
  std::vector<bool> hasProblem(n, false);
  for (const ContourFinding& f : foundAsGiven) {
    hasProblem[f.contour] = true;
    if (f.otherContour) hasProblem[*f.otherContour] = true;
  }

  const ContourNesting nesting = nestContours(contours);
  const std::vector<ContourCut> cuts = cutsFromNesting(contours, nesting, cutsGiven);
  // A contour with a problem waits out of the order like one turned off; what
  // it holds is still cut before the next contour out that holds it.
  std::vector<ContourCut> ordered = cuts;
  for (std::size_t i = 0; i < n; ++i) {
    if (hasProblem[i]) ordered[i] = ContourCut::Off;
  }
  // The pockets and their islands, from the outermost in: an island stands in
  // its pocket whatever its own cut (so a pocket chosen for it is not cut), and
  // a contour inside an island keeps its own cut. An island and an open contour
  // chosen as a pocket wait out of the order like contours turned off, so what
  // an island holds is cut before its pocket.
  std::vector<std::size_t> byDepth(n);
  for (std::size_t i = 0; i < n; ++i) byDepth[i] = i;
  std::stable_sort(byDepth.begin(), byDepth.end(), [&](std::size_t a, std::size_t b) {
    return nesting.depth[a] < nesting.depth[b];
  });
  std::vector<bool> isPocket(n, false);
  std::vector<std::optional<std::size_t>> islandOf(n);
  // A pocket holding a closed contour with a problem is not cleared: its rings
  // would take away whatever that contour was drawn to stand for. A contour the
  // operator turned off is no part of the pocket.
  std::vector<std::optional<std::size_t>> stoppedBy(n);
  const auto turnedOff = [&](std::size_t j) {
    return j < cutsGiven.size() && cutsGiven[j] == ContourCut::Off;
  };
  for (const std::size_t i : byDepth) {
    if (cuts[i] != ContourCut::Pocket) continue;
    if (!contours[i].isClosed()) ordered[i] = ContourCut::Off;
    if (hasProblem[i] || !contours[i].isClosed() || islandOf[i]) continue;
    isPocket[i] = true;
    for (std::size_t j = 0; j < n; ++j) {
      if (nesting.holder[j] != i || !contours[j].isClosed()) continue;
      if (!hasProblem[j]) {
        islandOf[j] = i;
        ordered[j] = ContourCut::Off;
      } else if (!turnedOff(j) && !stoppedBy[i]) {
        stoppedBy[i] = j;
      }
    }
  }
  const CuttingOrder order = orderCuts(contours, nesting, ordered);

  PartPlan plan;
  plan.contours.reserve(n);
  std::vector<bool> placed(n, false);
  PlanePoint at{0, 0};
  for (const ContourStep& step : order.steps) {
    const std::size_t i = step.contour;
    placed[i] = true;
    PlannedContour planned;
    planned.source = i;
    planned.contour = contours[i];
    planned.cut = cuts[i];
    planned.depth = nesting.depth[i];
    planned.reversed = step.reversed;
    if (isPocket[i]) {
      std::vector<Contour> islands;
      std::vector<std::size_t> islandSources;
      for (std::size_t j = 0; j < n; ++j) {
        if (islandOf[j] != i) continue;
        islands.push_back(contours[j]);
        islandSources.push_back(j);
      }
      PocketPath pocket;
      pocket.tooNarrow = !stoppedBy[i];
      if (!stoppedBy[i] && pockets.clearRings && toolRadius > 0 && std::isfinite(toolRadius)) {
        pocket =
            pocketPath(contours[i], islands, {toolRadius, pockets.stepover, pockets.allowance, 0});
        if (pocket.islandNotKeptClear) stoppedBy[i] = islandSources[*pocket.islandNotKeptClear];
      }
      // A ring fed to from the ring before is reached at the cutting level; the
      // travel at the clearance height counts to each ring reached from above.
      for (const PocketRing& ring : pocket.rings) {
        if (ring.link == PocketLink::Retract)
          plan.rapidLength += distanceBetween(at, ring.path.start);
        at = ring.path.end();
        planned.toolPaths.push_back(ring.path);
      }
      planned.pocket = std::move(pocket);
      plan.contours.push_back(std::move(planned));
      continue;
    }
    planned.side = cutSideOf(travelSide(cuts[i], signedArea(contours[i]), step.reversed));
    ContourOffset offset = offsetContour(step.reversed ? reversedContour(contours[i]) : contours[i],
                                         toolRadius, planned.side);
    planned.toolPaths = nearestFirst(std::move(offset.toolPaths), at, plan.rapidLength);
    planned.uncut = std::move(offset.uncut);
    plan.contours.push_back(std::move(planned));
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (placed[i]) continue;
    PlannedContour planned;
    planned.source = i;
    planned.contour = contours[i];
    planned.cut = cuts[i];
    planned.depth = nesting.depth[i];
    planned.hasProblem = hasProblem[i];
    plan.contours.push_back(std::move(planned));
  }
  // Each island names its pocket, and a pocket what stops it, by their places
  // in the plan.
  std::vector<std::size_t> placeOf(n, 0);
  for (std::size_t k = 0; k < plan.contours.size(); ++k) placeOf[plan.contours[k].source] = k;
  for (PlannedContour& planned : plan.contours) {
    if (const auto pocket = islandOf[planned.source]) planned.islandOf = placeOf[*pocket];
    if (const auto stop = stoppedBy[planned.source]) planned.pocketStoppedBy = placeOf[*stop];
  }

  if (!foundAsGiven.empty()) {
    // The check words its findings with the contours numbered as they are
    // listed, so it reads them again in the plan's numbering. It compares the
    // same pairs of segments either way round, so it finds the same problems.
    std::vector<Contour> inPlanOrder;
    inPlanOrder.reserve(n);
    for (const PlannedContour& planned : plan.contours) inPlanOrder.push_back(planned.contour);
    plan.problems = findContourProblems(inPlanOrder);
  }
  return plan;
}

std::vector<std::string> uncutPlaceTexts(std::string_view subject, std::string_view along,
                                         std::string_view what,
                                         const std::vector<UncutPlace>& uncut, bool fitsNowhere,
                                         bool millimetres) {
  std::vector<std::string> texts;
  const std::string notCut = " of the " + std::string(what) + " are not cut";
  if (fitsNowhere && !uncut.empty()) {
    // A hole smaller than the tool: one place all round, which has no two ends
    // to name.
    double length = 0;
    for (const UncutPlace& place : uncut) length += place.length;
    texts.push_back(std::string(subject) + "fits nowhere along " + std::string(along) + "; " +
                    uncutLengthText(length, millimetres) + notCut);
    return texts;
  }
  for (const UncutPlace& place : uncut) {
    texts.push_back(std::string(subject) + "does not fit between " + placeText(place.from) +
                    " and " + placeText(place.to) + "; " +
                    uncutLengthText(place.length, millimetres) + notCut);
  }
  return texts;
}

std::vector<std::string> partPlanFindingTexts(const PartPlan& plan, bool millimetres) {
  std::vector<std::string> texts;
  for (const ContourFinding& problem : plan.problems) texts.push_back(problem.text);
  for (std::size_t k = 0; k < plan.contours.size(); ++k) {
    const PlannedContour& planned = plan.contours[k];
    const std::vector<std::string> uncut =
        uncutPlaceTexts("Contour " + contourNumberText(k) + ": the tool ", "it", "contour",
                        planned.uncut, planned.toolPaths.empty(), millimetres);
    texts.insert(texts.end(), uncut.begin(), uncut.end());
  }
  return texts;
}

}  // namespace vantrel
