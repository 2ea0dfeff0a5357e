#include "format/chart_labels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

const LabelBox kPanel{80, 56, 920, 372};

struct Line {
  double x1, y1, x2, y2;
};

// True iff `line` comes within `margin` of `box`, sampled every tenth of a unit.
bool touches(const Line& line, const LabelBox& box, double margin) {
  const double length = std::hypot(line.x2 - line.x1, line.y2 - line.y1);
  const int steps = static_cast<int>(length * 10) + 1;
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const double x = line.x1 + (line.x2 - line.x1) * t, y = line.y1 + (line.y2 - line.y1) * t;
    if (x >= box.left - margin && x <= box.right + margin && y >= box.top - margin &&
        y <= box.bottom + margin) {
      return true;
    }
  }
  return false;
}

bool overlaps(const LabelBox& a, const LabelBox& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Random walks across the panel, straight segments at any angle: every label placed stands
// inside the panel, clear of every segment and of the other labels, and its leader crosses no
// segment once out of its point's mark.
TEST(LabelLayout, PlacedLabelsAndLeadersKeepOffTheInk) {
  std::mt19937 random(20170306);
  std::uniform_real_distribution<double> step(-40, 40);
  for (int trial = 0; trial < 50; ++trial) {
    LabelLayout layout(kPanel);
    std::vector<Line> ink;
    double x = kPanel.left, y = (kPanel.top + kPanel.bottom) / 2;
    while (x < kPanel.right) {
      const double nextX = std::min(x + 5 + std::fabs(step(random)) / 2, kPanel.right);
      const double nextY = std::clamp(y + step(random), kPanel.top + 30, kPanel.bottom - 30);
      ink.push_back({x, y, nextX, nextY});
      layout.addLine(x, y, nextX, nextY);
      x = nextX, y = nextY;
    }
    std::vector<LabelBox> placed;
    for (int label = 0; label < 4; ++label) {
      const Line& at = ink[static_cast<std::size_t>(random()) % ink.size()];
      const std::optional<LabelPlace> place =
          layout.place(at.x1, at.y1, 4, 120, 17, LabelLayout::Side::above);
      if (!place) continue;
      const LabelBox& box = place->box;
      EXPECT_TRUE(box.left >= kPanel.left && box.right <= kPanel.right && box.top >= kPanel.top &&
                  box.bottom <= kPanel.bottom)
          << trial;
      for (const Line& line : ink) EXPECT_FALSE(touches(line, box, 1)) << trial;
      for (const LabelBox& other : placed) EXPECT_FALSE(overlaps(box, other)) << trial;
      if (place->leader) {
        // Out of the mark's box, the leader keeps off every segment.
        const double dx = place->leaderX2 - at.x1, dy = place->leaderY2 - at.y1;
        const double out = 5.5 / std::max(std::fabs(dx), std::fabs(dy));
        const Line leader{at.x1 + dx * out, at.y1 + dy * out, place->leaderX2, place->leaderY2};
        for (const Line& line : ink) {
          for (double t = 0; t <= 1; t += 0.01) {
            const double px = line.x1 + (line.x2 - line.x1) * t;
            const double py = line.y1 + (line.y2 - line.y1) * t;
            EXPECT_FALSE(touches(leader, {px, py, px, py}, 0.5)) << trial;
          }
        }
      }
      placed.push_back(box);
    }
    EXPECT_FALSE(placed.empty()) << trial;
  }
}

// A point between two levels drawn under the price, too close for a label between them, with the
// price line just above them: the label, which would rather stand above, stands clear of all
// three, and its leader crosses a level but not the price.
TEST(LabelLayout, LeadersCrossTheLinesUnderThePriceButNoLabelCoversThem) {
  LabelLayout layout(kPanel);
  const Line levels[] = {{kPanel.left, 192, kPanel.right, 192},
                         {kPanel.left, 208, kPanel.right, 208}};
  const Line price{kPanel.left, 175, kPanel.right, 175};
  for (const Line& level : levels) layout.addLine(level.x1, level.y1, level.x2, level.y2, true);
  layout.addLine(price.x1, price.y1, price.x2, price.y2);
  const std::optional<LabelPlace> place =
      layout.place(500, 200, 4, 60, 17, LabelLayout::Side::above);
  ASSERT_TRUE(place);
  for (const Line& line : {levels[0], levels[1], price}) EXPECT_FALSE(touches(line, place->box, 1));
  ASSERT_TRUE(place->leader);
  const Line leader{place->leaderX1, place->leaderY1, place->leaderX2, place->leaderY2};
  EXPECT_TRUE(touches(leader, {0, 192, 960, 192}, 0.5) || touches(leader, {0, 208, 960, 208}, 0.5));
  EXPECT_FALSE(touches(leader, {0, 175, 960, 175}, 0.5));
}

TEST(LabelLayout, NoPlaceInAFullPanel) {
  LabelLayout layout(kPanel);
  layout.addBox(kPanel);
  EXPECT_FALSE(layout.place(500, 200, 4, 60, 17, LabelLayout::Side::above));
  EXPECT_FALSE(LabelLayout(kPanel).place(500, 200, 4, 900, 17, LabelLayout::Side::above));
}

}  // namespace
