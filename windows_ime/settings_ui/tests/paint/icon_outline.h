// SPDX-License-Identifier: Apache-2.0
#pragma once
// The icons' outlines written in the notation of their grid drawings, read into the verbs, points and
// conic weights a path of them has: M x y, L x y, B x1 y1 x2 y2 x y, Z; O cx cy r is a circle of
// four quarter conics from its rightmost point, down first; R x y w h r the rounded rectangle with
// 0.5523 r cubic corners; D x y a dot, a segment 0.01 long downwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/path.h"

namespace tavn::testdata {

struct Outline {
  std::vector<PathVerb> verbs;
  std::vector<Point> points;
  std::vector<float> weights;
};

// Grid point (a, b) at (x + a·u, y + b·u).
inline Outline read_outline(const std::string& text, float x = 0, float y = 0, float u = 1) {
  Outline out;
  const auto at = [&](double a, double b) {
    out.points.push_back({static_cast<float>(x + a * u), static_cast<float>(y + b * u)});
  };
  const auto verb = [&](PathVerb v) { out.verbs.push_back(v); };
  std::istringstream in(text);
  std::string op;
  while (in >> op) {
    if (op == "M" || op == "L") {
      double a, b;
      in >> a >> b;
      verb(op == "M" ? PathVerb::Move : PathVerb::Line);
      at(a, b);
    } else if (op == "B") {
      double v[6];
      for (double& d : v) in >> d;
      verb(PathVerb::Cubic);
      at(v[0], v[1]);
      at(v[2], v[3]);
      at(v[4], v[5]);
    } else if (op == "Z") {
      verb(PathVerb::Close);
    } else if (op == "D") {
      double a, b;
      in >> a >> b;
      verb(PathVerb::Move);
      at(a, b);
      verb(PathVerb::Line);
      at(a, b + 0.01);
    } else if (op == "O") {
      double cx, cy, r;
      in >> cx >> cy >> r;
      verb(PathVerb::Move);
      at(cx + r, cy);
      const double quarter[4][4] = {{cx + r, cy + r, cx, cy + r},
                                    {cx - r, cy + r, cx - r, cy},
                                    {cx - r, cy - r, cx, cy - r},
                                    {cx + r, cy - r, cx + r, cy}};
      for (const auto& q : quarter) {
        verb(PathVerb::Conic);
        at(q[0], q[1]);
        at(q[2], q[3]);
        out.weights.push_back(static_cast<float>(std::sqrt(0.5)));
      }
      verb(PathVerb::Close);
    } else if (op == "R") {
      double l, t, w, h, r;
      in >> l >> t >> w >> h >> r;
      r = std::min({r, w / 2, h / 2});
      const double k = 0.5523 * r;
      const double rt = l + w;
      const double bm = t + h;
      verb(PathVerb::Move);
      at(l + r, t);
      verb(PathVerb::Line);
      at(rt - r, t);
      verb(PathVerb::Cubic);
      at(rt - r + k, t);
      at(rt, t + r - k);
      at(rt, t + r);
      verb(PathVerb::Line);
      at(rt, bm - r);
      verb(PathVerb::Cubic);
      at(rt, bm - r + k);
      at(rt - r + k, bm);
      at(rt - r, bm);
      verb(PathVerb::Line);
      at(l + r, bm);
      verb(PathVerb::Cubic);
      at(l + r - k, bm);
      at(l, bm - r + k);
      at(l, bm - r);
      verb(PathVerb::Line);
      at(l, t + r);
      verb(PathVerb::Cubic);
      at(l, t + r - k);
      at(l + r - k, t);
      at(l + r, t);
      verb(PathVerb::Close);
    } else {
      ADD_FAILURE() << "unknown outline word " << op;
      return out;
    }
  }
  return out;
}

}  // namespace tavn::testdata
