/*
 * Builds, applies and inverts the affine matrices that carry points from a layer's space to its
 * parent's. The translation, scaling and rotation builders start from the identity a new Mat4
 * holds and overwrite a few entries, and LayerMatrix multiplies them into one map. Nothing here
 * keeps state or checks its input.
 */
#include "engine/transform.h"

#include <cmath>
#include <numbers>

namespace chainrig::engine {

// The product applies `o` first and this map second, so a chain of factors takes effect from right
// to left.
Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) {
        sum += m[i * 4 + k] * o.m[k * 4 + j];
      }
      r.m[i * 4 + j] = sum;
    }
  }
  return r;
}

Vec3 Mat4::Point(const Vec3& p) const {
  return {m[0] * p[0] + m[1] * p[1] + m[2] * p[2] + m[3],
          m[4] * p[0] + m[5] * p[1] + m[6] * p[2] + m[7],
          m[8] * p[0] + m[9] * p[1] + m[10] * p[2] + m[11]};
}

// Leaves out the translation column, so a direction turns and scales but does not move.
Vec3 Mat4::Vector(const Vec3& v) const {
  return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[4] * v[0] + m[5] * v[1] + m[6] * v[2],
          m[8] * v[0] + m[9] * v[1] + m[10] * v[2]};
}

Mat4 Mat4::Inverse() const {
  // The linear part by its adjugate, then the translation moved back through it.
  const double a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9],
               i = m[10];
  const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  Mat4 r;
  r.m = {(e * i - f * h) / det,
         (c * h - b * i) / det,
         (b * f - c * e) / det,
         0,
         (f * g - d * i) / det,
         (a * i - c * g) / det,
         (c * d - a * f) / det,
         0,
         (d * h - e * g) / det,
         (b * g - a * h) / det,
         (a * e - b * d) / det,
         0,
         0,
         0,
         0,
         1};
  // From q = A*p + t follows p = inv(A)*q - inv(A)*t: a scale of 2 with a translation of 10
  // inverts to a scale of 0.5 and a translation of -5.
  const Vec3 t = r.Vector({m[3], m[7], m[11]});
  r.m[3] = -t[0];
  r.m[7] = -t[1];
  r.m[11] = -t[2];
  return r;
}

Mat4 Translation(const Vec3& t) {
  Mat4 r;
  r.m[3] = t[0];
  r.m[7] = t[1];
  r.m[11] = t[2];
  return r;
}

Mat4 Scaling(const Vec3& s) {
  Mat4 r;
  r.m[0] = s[0];
  r.m[5] = s[1];
  r.m[10] = s[2];
  return r;
}

namespace {

double Radians(double degrees) {
  return degrees * std::numbers::pi / 180.0;
}

}  // namespace

Mat4 RotationX(double degrees) {
  const double c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
  Mat4 r;
  r.m[5] = c;
  r.m[6] = -s;
  r.m[9] = s;
  r.m[10] = c;
  return r;
}

Mat4 RotationY(double degrees) {
  const double c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
  Mat4 r;
  // The sines have the opposite signs to those about X and Z: 90 degrees takes +z to +x.
  r.m[0] = c;
  r.m[2] = s;
  r.m[8] = -s;
  r.m[10] = c;
  return r;
}

Mat4 RotationZ(double degrees) {
  const double c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
  Mat4 r;
  r.m[0] = c;
  r.m[1] = -s;
  r.m[4] = s;
  r.m[5] = c;
  return r;
}

Mat4 LayerMatrix(const TransformValues& v) {
  const Vec3& a = v.anchorPoint;
  const Vec3& p = v.position;
  const Vec3& s = v.scale;
  if (!v.is3D) {
    // The anchor goes to the origin first, so scale and rotation leave it fixed and it lands on
    // the position. With anchor (50, 25), scale 50, rotation 90 and position (200, 150), the point
    // (150, 25) becomes (100, 0), (50, 0), (0, 50), then (200, 200).
    return Translation({p[0], p[1], 0}) * RotationZ(v.rotationZ) *
           Scaling({s[0] / 100, s[1] / 100, 1}) * Translation({-a[0], -a[1], 0});
  }
  const Mat4 orientation =
      RotationX(v.orientation[0]) * RotationY(v.orientation[1]) * RotationZ(v.orientation[2]);
  return Translation(p) * orientation * RotationX(v.rotationX) * RotationY(v.rotationY) *
         RotationZ(v.rotationZ) * Scaling({s[0] / 100, s[1] / 100, s[2] / 100}) *
         Translation({-a[0], -a[1], -a[2]});
}

}  // namespace chainrig::engine
