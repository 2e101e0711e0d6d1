// The fake effect's control indices, shared by the fake and the tests that drive it.
#pragma once

namespace fake {

enum : int {
  kAbout = 1,
  kWidth = 2,
  kTheme = 3,
  kTint = 4,
  kAmount = 5,
  kLocked = 6,
  kLeak = 7,    // changing it leaks references; ticked, setdown and smart render leak too
  kMisuse = 8,  // changing it misuses a released stream and a foreign buffer
  kBuild = 9,   // builds a small project through the project suites
  kShade = 10,  // a colour the host shows disabled
  kCount = 10,
};

}  // namespace fake
