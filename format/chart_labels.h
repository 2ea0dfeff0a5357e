#pragma once

// Where a chart's labels go so that they never cover what it draws. The ink of a panel (the
// price line, the marks on it, the labels and leader lines placed so far) is kept per pixel
// column as the vertical stretches it covers there; a label is tried at places around its point,
// nearest first, and takes the first whose box, with a margin, lies inside the panel and meets
// no ink. A place not beside the point gets a leader line to it, which must be clear of the ink
// as well from where it leaves the point's mark (the mark hides what lies under it), but for the
// ink of lines that leaders may cross (an average or a level drawn under the price); only where
// no such place exists, as on a day drawn from side to side of the panel, a leader may cross ink.
// Owns its columns; copies are independent. Adding ink is O(columns it spans); placing a label
// O(places tried x columns of the label), some milliseconds at worst for a chart's panel.

#include <optional>
#include <vector>

// A rectangle in picture units, y growing downwards. REQUIRES: left <= right, top <= bottom.
struct LabelBox {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// Where a label went: its box and, when it stands away from its point, the leader line from the
// edge of the point's mark to the box.
struct LabelPlace {
  LabelBox box;
  bool leader = false;
  double leaderX1 = 0, leaderY1 = 0, leaderX2 = 0, leaderY2 = 0;
};

class LabelLayout {
 public:
  // The side a label looks to first, when two places are equally near.
  enum class Side { above, below, left, right };

  // A layout for labels inside `panel`, empty of ink.
  explicit LabelLayout(const LabelBox& panel);

  // Marks the straight line from (x1, y1) to (x2, y2), and every column it passes, as ink; with
  // `leadersCross`, ink that no label covers but a leader line may cross.
  void addLine(double x1, double y1, double x2, double y2, bool leadersCross = false);
  // Marks `box` as ink (a mark on the line, a label's backing).
  void addBox(const LabelBox& box);

  // True iff `box`, grown by `margin` on every side, lies inside the panel and meets no ink.
  bool isFree(const LabelBox& box, double margin) const;

  // The place of a label `width` by `height` for the point (x, y), whose mark reaches `markRadius`
  // from it (the caller has added the mark as ink), and marks the label and its leader as ink.
  // Nothing when no place in the panel is free; the caller then draws no label rather than one
  // over the data.
  std::optional<LabelPlace> place(double x, double y, double markRadius, double width,
                                  double height, Side preferred);

 private:
  struct Stretch {
    double top, bottom;
    bool leadersCross;
  };
  // A place tried for a label: the lower the score, the sooner.
  struct Candidate {
    LabelBox box;
    double score;
    bool leader;
  };
  // The places beside (x, y), `gap` from it, that need no leader.
  std::vector<Candidate> besidePlaces(double x, double y, double gap, double width, double height,
                                      Side preferred) const;
  // Adds the places on a grid over the panel, farther from (x, y), that need a leader.
  void addAwayPlaces(std::vector<Candidate>& places, double x, double y, double gap, double width,
                     double height, Side preferred) const;
  // The leader from the mark of radius `markRadius` at (x, y) to `box`; with `clear`, only one
  // that meets no ink. Nothing when none will do.
  std::optional<LabelPlace> leaderTo(const LabelBox& box, double x, double y, double markRadius,
                                     bool clear) const;
  // True iff the line, widened by a margin, meets no ink but what lies wholly under `mark`.
  bool lineIsFree(double x1, double y1, double x2, double y2, const LabelBox& mark) const;
  // True iff column `column` has no ink from `top` to `bottom`, ink wholly under `under` apart;
  // for a leader's line (`under` given), ink that leaders cross apart too.
  bool columnIsFree(long column, double top, double bottom, const LabelBox* under = nullptr) const;
  long columnOf(double x) const;

  LabelBox panel;
  std::vector<std::vector<Stretch>> columns;  // one per pixel column of the panel
};
