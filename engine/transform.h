// Layer transforms as the host composes them: pure matrix work on plain values.
#pragma once

#include <array>

namespace chainrig::engine {

using Vec3 = std::array<double, 3>;

// An affine map of 3-D space, row-major, acting on column vectors.
struct Mat4 {
  std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  Mat4 operator*(const Mat4& other) const;
  Vec3 Point(const Vec3& p) const;
  Vec3 Vector(const Vec3& v) const;
  // A singular map (a scale of 0) gives non-finite numbers, as dividing by zero does.
  Mat4 Inverse() const;
};

Mat4 Translation(const Vec3& t);
Mat4 Scaling(const Vec3& s);
// Right-handed rotations in the host's frame (x right, y down, z away from the viewer), degrees.
Mat4 RotationX(double degrees);
Mat4 RotationY(double degrees);
Mat4 RotationZ(double degrees);

struct TransformValues {
  Vec3 anchorPoint{};
  Vec3 position{};
  Vec3 scale{100, 100, 100};  // percent
  Vec3 orientation{};         // degrees about x, y, z
  double rotationX = 0, rotationY = 0, rotationZ = 0;
  bool is3D = false;
};

// Layer space to the parent's space (the world, for a layer without a parent).
Mat4 LayerMatrix(const TransformValues& v);

}  // namespace chainrig::engine
