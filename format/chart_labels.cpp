#include "format/chart_labels.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace {

// The room kept between a label and any ink, and between a leader line and any ink.
constexpr double kBoxMargin = 2;
constexpr double kLineMargin = 1;
// The steps of the grid of places tried away from the point, in picture units.
constexpr double kStepX = 8;
constexpr double kStepY = 3;

// The point of `box` nearest to (x, y).
std::pair<double, double> nearestOn(const LabelBox& box, double x, double y) {
  return {std::clamp(x, box.left, box.right), std::clamp(y, box.top, box.bottom)};
}

// The top and the bottom of the line from (x1, y1) to (x2, y2), x1 <= x2, between x = from and
// x = to: all of it for an upright line.
std::pair<double, double> stretchOver(double x1, double y1, double x2, double y2, double from,
                                      double to) {
  if (!(x2 > x1)) return {std::min(y1, y2), std::max(y1, y2)};
  const auto yAt = [&](double x) {
    return y1 + (y2 - y1) * (std::clamp(x, x1, x2) - x1) / (x2 - x1);
  };
  return {std::min(yAt(from), yAt(to)), std::max(yAt(from), yAt(to))};
}

LabelBox boxAt(double centreX, double centreY, double width, double height) {
  return {centreX - width / 2, centreY - height / 2, centreX + width / 2, centreY + height / 2};
}

// True iff the centre of `box` lies on `side` of (x, y).
bool onSide(const LabelBox& box, double x, double y, LabelLayout::Side side) {
  switch (side) {
    case LabelLayout::Side::above:
      return box.bottom <= y;
    case LabelLayout::Side::below:
      return box.top >= y;
    case LabelLayout::Side::left:
      return box.right <= x;
    case LabelLayout::Side::right:
      return box.left >= x;
  }
  return false;
}

}  // namespace

LabelLayout::LabelLayout(const LabelBox& panel)
    : panel(panel),
      columns(static_cast<std::size_t>(std::max(0.0, std::ceil(panel.right - panel.left))) + 1) {}

long LabelLayout::columnOf(double x) const {
  // Kept near the panel before the cast, which would be undefined for a value past long's range.
  const double clamped = std::clamp(x, panel.left - 2, panel.right + 2);
  return static_cast<long>(std::floor((std::isnan(x) ? panel.left - 2 : clamped) - panel.left));
}

void LabelLayout::addLine(double x1, double y1, double x2, double y2, bool leadersCross) {
  if (!(std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2))) return;
  if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
  const long first = std::max(columnOf(x1), 0L);
  const long last = std::min(columnOf(x2), static_cast<long>(columns.size()) - 1);
  for (long c = first; c <= last; ++c) {
    const double left = panel.left + static_cast<double>(c);
    const auto [top, bottom] = stretchOver(x1, y1, x2, y2, left, left + 1);
    columns[static_cast<std::size_t>(c)].push_back({top, bottom, leadersCross});
  }
}

void LabelLayout::addBox(const LabelBox& box) {
  assert(box.left <= box.right && box.top <= box.bottom);
  const long first = std::max(columnOf(box.left), 0L);
  const long last = std::min(columnOf(box.right), static_cast<long>(columns.size()) - 1);
  for (long c = first; c <= last; ++c) {
    columns[static_cast<std::size_t>(c)].push_back({box.top, box.bottom, false});
  }
}

bool LabelLayout::columnIsFree(long column, double top, double bottom,
                               const LabelBox* under) const {
  if (column < 0 || column >= static_cast<long>(columns.size())) return true;
  const double x = panel.left + static_cast<double>(column);
  for (const Stretch& ink : columns[static_cast<std::size_t>(column)]) {
    if (under != nullptr && ink.leadersCross) continue;
    if (under != nullptr && x >= under->left - 1 && x <= under->right && ink.top >= under->top &&
        ink.bottom <= under->bottom) {
      continue;
    }
    if (ink.top <= bottom && ink.bottom >= top) return false;
  }
  return true;
}

bool LabelLayout::isFree(const LabelBox& box, double margin) const {
  assert(box.left <= box.right && box.top <= box.bottom);
  const LabelBox grown{box.left - margin, box.top - margin, box.right + margin,
                       box.bottom + margin};
  if (grown.left < panel.left || grown.right > panel.right || grown.top < panel.top ||
      grown.bottom > panel.bottom) {
    return false;
  }
  for (long c = columnOf(grown.left); c <= columnOf(grown.right); ++c) {
    if (!columnIsFree(c, grown.top, grown.bottom)) return false;
  }
  return true;
}

bool LabelLayout::lineIsFree(double x1, double y1, double x2, double y2,
                             const LabelBox& mark) const {
  if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
  for (long c = columnOf(x1 - kLineMargin); c <= columnOf(x2 + kLineMargin); ++c) {
    // The line's stretch over the column widened by the margin on both sides.
    const double left = panel.left + static_cast<double>(c);
    const auto [top, bottom] =
        stretchOver(x1, y1, x2, y2, left - kLineMargin, left + 1 + kLineMargin);
    if (!columnIsFree(c, top - kLineMargin, bottom + kLineMargin, &mark)) return false;
  }
  return true;
}

std::vector<LabelLayout::Candidate> LabelLayout::besidePlaces(double x, double y, double gap,
                                                              double width, double height,
                                                              Side preferred) const {
  // On either side of the point, and above and below it, centred or reaching either way.
  const LabelBox beside[] = {
      {x + gap, y - height / 2, x + gap + width, y + height / 2},
      {x - gap - width, y - height / 2, x - gap, y + height / 2},
      boxAt(x, y - gap - height / 2, width, height),
      boxAt(x, y + gap + height / 2, width, height),
      {x - 4, y - gap - height, x - 4 + width, y - gap},
      {x + 4 - width, y - gap - height, x + 4, y - gap},
      {x - 4, y + gap, x - 4 + width, y + gap + height},
      {x + 4 - width, y + gap, x + 4, y + gap + height},
  };
  std::vector<Candidate> places;
  for (LabelBox box : beside) {
    places.push_back({box, onSide(box, x, y, preferred) ? 0.0 : 1.0, false});
    // Near the panel's side, the same place slid inwards, as long as it still reaches the point.
    const double slide =
        std::clamp(box.left, panel.left + kBoxMargin, panel.right - kBoxMargin - width) - box.left;
    if (slide != 0 && box.left + slide <= x + 4 && box.right + slide >= x - 4) {
      box.left += slide, box.right += slide;
      places.push_back({box, onSide(box, x, y, preferred) ? 0.5 : 1.5, false});
    }
  }
  return places;
}

void LabelLayout::addAwayPlaces(std::vector<Candidate>& places, double x, double y, double gap,
                                double width, double height, Side preferred) const {
  const auto away = [&](const LabelBox& box) {
    if (box.top < panel.top || box.bottom > panel.bottom || box.left < panel.left ||
        box.right > panel.right) {
      return;
    }
    const auto [nx, ny] = nearestOn(box, x, y);
    const double distance = std::hypot(nx - x, ny - y);
    if (distance < gap + 6) return;  // a place beside the point covers these
    places.push_back({box, 2 + distance + (onSide(box, x, y, preferred) ? 0 : 20), true});
  };
  const double reachX = panel.right - panel.left, reachY = panel.bottom - panel.top;
  for (double dy = -reachY; dy <= reachY; dy += kStepY) {
    for (double dx = -reachX / 2; dx <= reachX / 2; dx += kStepX) {
      away(boxAt(x + dx, y + dy, width, height));
    }
    // Flush with either side of the panel, where a point at its edge leads best.
    const double top = y + dy - height / 2;
    away({panel.left + kBoxMargin, top, panel.left + kBoxMargin + width, top + height});
    away({panel.right - kBoxMargin - width, top, panel.right - kBoxMargin, top + height});
  }
}

std::optional<LabelPlace> LabelLayout::leaderTo(const LabelBox& box, double x, double y,
                                                double markRadius, bool clear) const {
  const LabelBox mark{x - markRadius, y - markRadius, x + markRadius, y + markRadius};
  // To the nearest point of the label, else to one of its corners.
  const std::pair<double, double> ends[] = {nearestOn(box, x, y),
                                            {box.left, box.top},
                                            {box.right, box.top},
                                            {box.left, box.bottom},
                                            {box.right, box.bottom}};
  for (const auto& [nx, ny] : ends) {
    const double length = std::hypot(nx - x, ny - y);
    const double ux = (nx - x) / length, uy = (ny - y) / length;
    // Checked from where it leaves the mark: under it, the mark hides the line anyway.
    const double out = (markRadius + kLineMargin + 0.5) / std::max(std::fabs(ux), std::fabs(uy));
    if (out >= length) continue;
    if (clear && !lineIsFree(x + ux * out, y + uy * out, nx, ny, mark)) continue;
    return LabelPlace{box, true, x + ux * (markRadius + 1), y + uy * (markRadius + 1), nx, ny};
  }
  return std::nullopt;
}

std::optional<LabelPlace> LabelLayout::place(double x, double y, double markRadius, double width,
                                             double height, Side preferred) {
  if (!(std::isfinite(x) && std::isfinite(y))) return std::nullopt;
  const double gap = markRadius + 4;
  std::vector<Candidate> candidates = besidePlaces(x, y, gap, width, height, preferred);
  addAwayPlaces(candidates, x, y, gap, width, height, preferred);
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
  // Where the data leaves no clear way, as a day that fills the panel from side to side, the
  // nearest free place whose leader crosses it: a thin line over the data rather than no label.
  for (const bool clearLeader : {true, false}) {
    for (const Candidate& candidate : candidates) {
      if (!isFree(candidate.box, kBoxMargin)) continue;
      std::optional<LabelPlace> place = LabelPlace{candidate.box, false, 0, 0, 0, 0};
      if (candidate.leader) place = leaderTo(candidate.box, x, y, markRadius, clearLeader);
      if (!place) continue;
      if (place->leader) {
        addLine(place->leaderX1, place->leaderY1, place->leaderX2, place->leaderY2);
      }
      addBox(place->box);
      return place;
    }
  }
  return std::nullopt;
}
