// The host's expression language is current JavaScript: texts written with let and const, arrow
// functions, template literals, destructuring, classes and the rest run, and the array arithmetic
// of + - * / reaches every place an expression can stand in them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/evaluator.h"
#include "engine_project.h"
#include "sim/model/project.h"

namespace chainrig {
namespace {

// Runs short JavaScript texts through the expression engine and compares the three numbers each
// one yields. A case's text becomes the expression of the fixture layer's position stream, an
// evaluator made afterwards evaluates that stream at 2 seconds, and the outcome must hold no error
// before its numbers are read. The parameterised suite at the end supplies the texts, so a new
// piece of syntax needs only a new case there.
struct ModernCase {
  const char* text;
  // Must hold at least three numbers, since the test reads entries 0 to 2 without checking the
  // size.
  std::vector<double> expected;  // on a 3-D stream
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ModernCase; a failing case then shows its text.
void PrintTo(const ModernCase& c, std::ostream* os) {
  *os << c.text;
}

class ModernSyntax : public testing::EngineProject,
                     public ::testing::WithParamInterface<ModernCase> {};

TEST_P(ModernSyntax, RunsAsACurrentEngineRunsIt) {
  const ModernCase& c = GetParam();
  // Position gives three numbers to compare, and the time 2.0 matters too: the case ending in
  // `time` expects 2 as its third.
  sim::Stream& position = Stream(layer, AEGP_LayerStream_POSITION);
  position.expression = c.text;
  engine::Evaluator evaluator(project);
  const engine::Outcome out = evaluator.Evaluate(position, 2.0);
  ASSERT_FALSE(out.error) << *out.error;
  for (std::size_t i = 0; i < 3; ++i) {
    // The tolerance grows with the expected number: 1e-9 at 0, about 1e-6 at 1000.
    EXPECT_NEAR(out.value.n[i], c.expected[i], 1e-9 * (1 + std::abs(c.expected[i])))
        << "value " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ModernSyntax,
    ::testing::Values(
        ModernCase{"let a = [1, 2, 3]; const b = 2; a * b", {2, 4, 6}},
        ModernCase{"const f = (v) => v + [1, 1, 1]; f([1, 2, 3])", {2, 3, 4}},
        ModernCase{"const f = (v) => { return v - [1, 1, 1]; }; f([1, 2, 3])", {0, 1, 2}},
        ModernCase{"const t = `${[1, 2] + [3, 4]}`; t.split(',').map(Number).concat([0])",
                   {4, 6, 0}},
        ModernCase{"const [x, y = [1, 1, 1] * 2] = [[5, 5, 5]]; x + y", {7, 7, 7}},
        ModernCase{"const { p: [a, b], q = -[1, 2, 3] } = { p: [1, 2] }; q * a", {-1, -2, -3}},
        ModernCase{"function f(v, w = v * 2) { return w; } f([1, 2, 3])", {2, 4, 6}},
        ModernCase{"const f = (...vs) => vs.reduce((s, v) => s + v); f(...[[1, 0, 0], [0, 2, 0]])",
                   {1, 2, 0}},
        ModernCase{"class V { constructor(v) { this.v = v; } twice() { return this.v * 2; } }\n"
                   "new V([1, 2, 3]).twice()",
                   {2, 4, 6}},
        ModernCase{"class C { static k = [1, 2, 3] / 2; #h = [1, 1, 1]; get h() { return this.#h "
                   "+ C.k; } }\nnew C().h",
                   {1.5, 2, 2.5}},
        ModernCase{"class A { m() { return [1, 2, 3]; } }\nclass B extends A { m() { return "
                   "super.m() * 3; } }\nnew B().m()",
                   {3, 6, 9}},
        ModernCase{"const k = 'a'; const o = { [k + 'b']: [1, 2, 3] - [1, 1, 1] }; o.ab",
                   {0, 1, 2}},
        ModernCase{"const o = { v: [1, 2, 3] }; const n = null; (o?.v * 2).concat(n?.x ?? 7)",
                   {2, 4, 6}},
        ModernCase{"[2 ** 3, 2 ** -1, (-2) ** 2]", {8, 0.5, 4}},
        ModernCase{"let a = [1, 2, 3]; a[1] **= 2; a[2] ||= 9; a", {1, 4, 3}},
        ModernCase{"function* g() { yield [1, 2, 3] * 2; } [...g()][0]", {2, 4, 6}},
        ModernCase{"let s = [0, 0, 0]; for (const v of [[1, 0, 0], [0, 1, 0]]) { s += v; } s",
                   {1, 1, 0}},
        ModernCase{"outer: for (let i = 0; i < 3; i++) { for (;;) { continue outer; } } "
                   "[1n + 2n === 3n ? 1 : 0, 0x10, 1_000]",
                   {1, 16, 1000}},
        ModernCase{"const { position: p } = thisLayer; [...p.value.slice(0, 2), time]",
                   {100, 50, 2}},
        ModernCase{"const f = async () => 1; typeof f() === 'object' ? [1, 2, 3] : 0", {1, 2, 3}},
        ModernCase{"let v = value; v -= [1, 1, 1]; v", {99, 49, -1}},
        ModernCase{"var x = 2; (x * [1, 2, 3])", {2, 4, 6}}));

}  // namespace
}  // namespace chainrig
