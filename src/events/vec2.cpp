/*
 * Line geometry and bounce helpers on Vec2, in which the line distances build on the normalized
 * perpendicular and the quad factors on intersections and distances.
 */
#include "events/vec2.h"

#include <cmath>

Vec2 NormalizeVec2(Vec2 a) {
  // The length is the one rounded value.
  const double x = a.x, y = a.y;
  const float len = static_cast<float>(std::sqrt(x * x + y * y));
  return Vec2{a.x / len, a.y / len};
}

bool IntersectLines(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, Vec2* out) {
  Vec2 d1 = Vec2::Sub(p1, p0);
  Vec2 d2 = Vec2::Sub(p3, p2);
  float denom = CrossVec2(d1, d2);
  if (denom == 0.0f) return false;
  if (out) {
    // For (0,0)-(2,0) and (1,-1)-(1,1), c = 2 / 4 = 0.5, giving (1,0).
    float c = CrossVec2(Vec2::Sub(p2, p0), d2) / denom;
    *out = Vec2::Add(p0, Vec2::Scale(d1, c));
  }
  return true;
}

// The sign tells the side: for a line from (0,0) to (1,0), the point (0,1) gives -1.
float SignedDistanceToLine(Vec2 a, Vec2 b, Vec2 p) {
  Vec2 n = NormalizeVec2(PerpendicularVec2(Vec2::Sub(b, a)));
  return DotVec2(n, Vec2::Sub(p, a));
}

float DistanceToLine(Vec2 a, Vec2 b, Vec2 p) { return std::fabs(SignedDistanceToLine(a, b, p)); }

bool ReflectVelocity(Vec2 p, Vec2 v, float e, float b, Vec2 n, Vec2* outPos, Vec2* outVel) {
  Vec2 nh = NormalizeVec2(n);
  // With e = 1, v = (3,-4) and n = (0,1), f is -8 and the new velocity (3,4).
  float f = DotVec2(nh, v) * (e + 1.0f);
  Vec2 nv = Vec2::Sub(v, ScaleVec2(f, nh));
  *outVel = nv;
  *outPos = Vec2::Add(p, Vec2::Scale(nv, b));
  return true;
}

void QuadQFactors(Vec2 c0, Vec2 c1, Vec2 c2, Vec2 c3, float q[4]) {
  const Vec2 c[4] = {c0, c1, c2, c3};
  Vec2 v1, v2;
  bool has1 = IntersectLines(c0, c1, c3, c2, &v1);
  bool has2 = IntersectLines(c0, c3, c1, c2, &v2);
  for (int i = 0; i < 4; ++i) {
    // If only one pair of opposite sides meets, the line runs through that point along a parallel
    // side.
    if (has1 && has2) q[i] = DistanceToLine(v1, v2, c[i]);
    else if (has1) q[i] = DistanceToLine(v1, Vec2::Add(v1, Vec2::Sub(c3, c0)), c[i]);
    else if (has2) q[i] = DistanceToLine(v2, Vec2::Add(v2, Vec2::Sub(c1, c0)), c[i]);
    else q[i] = 1.0f;
  }
}
