// A 2D vector of single-precision components; every result component is
// rounded to single precision.
#pragma once

struct Vec2 {
  float x;
  float y;

  static Vec2 Set(float x, float y) { return Vec2{x, y}; }
  static Vec2 Add(Vec2 a, Vec2 b) { return Vec2{a.x + b.x, a.y + b.y}; }
  static Vec2 Sub(Vec2 a, Vec2 b) { return Vec2{a.x - b.x, a.y - b.y}; }
  static Vec2 Scale(Vec2 a, float s) { return Vec2{a.x * s, a.y * s}; }
};

inline Vec2 ScaleVec2(float s, Vec2 a) { return Vec2{s * a.x, s * a.y}; }
// Computed whole and rounded once (only the dot product rounds its products).
inline float CrossVec2(Vec2 a, Vec2 b) {
  return static_cast<float>(static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x);
}
inline Vec2 PerpendicularVec2(Vec2 a) { return Vec2{a.y, -a.x}; }
inline float DotVec2(Vec2 a, Vec2 b) {
  float p = a.y * b.y;
  float q = a.x * b.x;
  return p + q;
}
// No guard for length 0 (the result is then NaN or infinite).
Vec2 NormalizeVec2(Vec2 a);
// False when p0-p1 and p2-p3 are parallel; otherwise true, and *out (when given)
// is their intersection.
bool IntersectLines(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, Vec2* out);
float SignedDistanceToLine(Vec2 a, Vec2 b, Vec2 p);
float DistanceToLine(Vec2 a, Vec2 b, Vec2 p);
// Bounces velocity v off a surface of normal n with restitution e; the new
// position is p + outVel x b.
bool ReflectVelocity(Vec2 p, Vec2 v, float e, float b, Vec2 n, Vec2* outPos, Vec2* outVel);
// Distances of the four corners of a free quad from its vanishing line.
void QuadQFactors(Vec2 c0, Vec2 c1, Vec2 c2, Vec2 c3, float q[4]);
