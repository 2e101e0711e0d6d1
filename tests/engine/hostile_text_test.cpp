// A dump is a file a user may be sent: every expression text in it is untrusted. Hostile texts on
// one stream of the zigzag rig, each of which once crashed the tool, hung it, ate its memory or
// changed what other texts compute: each must end as an error (or its value) on its own stream,
// within the engine's bounds, and leave every other stream's value and error as they were.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "rig_test.h"

namespace chainrig::testing {
namespace {

using ::testing::HasSubstr;

struct HostileCase {
  const char* what;
  std::string text;
  std::optional<double> value;  // else an error holding `error`
  const char* error = "";
};

void PrintTo(const HostileCase& c, std::ostream* os) {
  *os << c.what;
}

class HostileText : public RigTest, public ::testing::WithParamInterface<HostileCase> {
 protected:
  void SetUp() override {
    BuildExample("zigzag");
    ASSERT_FALSE(HasFailure());
    // Two streams no text of the rig reads: one for the hostile text, one that fails on its own,
    // so that its error can be compared too.
    sim::Layer& pathLayer = const_cast<sim::Layer&>(MotionPathLayer(project()));
    hostile = session.HostProject().LayerStream(pathLayer, AEGP_LayerStream_OPACITY);
    failing = session.HostProject().LayerStream(pathLayer, AEGP_LayerStream_ROTATION);
    failing->expression = "var f = [1, 2, 3].slice(1); f.missing.property";
  }

  // Every stream's value and error at one time, the hostile one's first.
  engine::RigReport Evaluate(engine::Evaluator& evaluator, double time) {
    own = evaluator.Evaluate(*hostile, time);
    return Report(evaluator, time);
  }

  // The hostile text's, as the report has it.
  std::shared_ptr<const engine::Outcome> HostileOf(const engine::RigReport& report) {
    for (const engine::StreamReport& s : report.streams) {
      if (s.layer == &MotionPathLayer(project()) && s.stream == "opacity") {
        return s.outcome;
      }
    }
    ADD_FAILURE() << "the report has no hostile stream";
    return std::make_shared<const engine::Outcome>();
  }

  sim::Stream* hostile = nullptr;
  sim::Stream* failing = nullptr;
  engine::Outcome own;
};

TEST_P(HostileText, StaysOnItsOwnStream) {
  const HostileCase& c = GetParam();
  hostile->expression = "100";
  engine::Evaluator quiet(project());
  const engine::RigReport before = Evaluate(quiet, 1.5);
  ASSERT_EQ(before.Failures(), 1u) << "only the probe that fails on its own";

  // As a sweep, as the tool makes one: what cannot vary is kept from one time to the next, and
  // the hostile text must not reach it either.
  hostile->expression = c.text;
  engine::Evaluator evaluator(project(), {}, engine::Evaluator::Keep::kWhatCannotVary);
  engine::RigReporter reporter(evaluator, RigComp(project()));
  for (const double time : {1.5, 2.0, 2.5}) {
    SCOPED_TRACE("at " + std::to_string(time));
    const engine::RigReport& after = reporter.Next(time);
    own = *HostileOf(after);
    evaluator.ForgetTimes();
    if (c.value) {
      ASSERT_FALSE(own.error) << *own.error;
      EXPECT_EQ(own.value.n[0], *c.value);
    } else {
      ASSERT_TRUE(own.error) << "value " << own.value.n[0];
      EXPECT_THAT(*own.error, HasSubstr(c.error));
    }
    const engine::RigReport& expected = time == 1.5 ? before : Evaluate(quiet, time);
    ASSERT_EQ(after.streams.size(), expected.streams.size());
    for (std::size_t i = 0; i < after.streams.size(); ++i) {
      const engine::StreamReport& a = after.streams[i];
      const engine::StreamReport& b = expected.streams[i];
      if (a.layer == &MotionPathLayer(project()) && a.stream == "opacity") {
        continue;
      }
      SCOPED_TRACE(a.layer->name + " " + std::string(a.stream));
      EXPECT_EQ(a.outcome->error, b.outcome->error);
      for (int n = 0; n < 4; ++n) {
        EXPECT_NEAR(a.outcome->value.n[n], b.outcome->value.n[n],
                    1e-9 * (1 + std::abs(b.outcome->value.n[n])));
      }
    }
  }
}

// "0+1+1...+1", n additions: a syntax tree n + 2 levels deep.
std::string Additions(int n) {
  std::string text = "0";
  for (int i = 0; i < n; ++i) {
    text += "+1";
  }
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HostileText,
    ::testing::Values(
        // Reaching past the host's objects.
        HostileCase{"a view's handle", "thisLayer.$u = 424242; thisLayer.index", 1},
        HostileCase{"a private handle", "thisLayer['#u'] = 424242; thisLayer.index", 1},
        HostileCase{"the natives", "$N.value(100000000)", {}, "is not defined"},
        HostileCase{"the natives by another name",
                    "typeof N + typeof $E + typeof acorn",
                    {},
                    "must be a number"},
        HostileCase{"a view made by the text",
                    "new (thisLayer.constructor)(5).index",
                    {},
                    "the host makes this object"},
        HostileCase{"a getter element on a prototype-less array",
                    "var a = [1]; Object.setPrototypeOf(a, null); "
                    "Object.defineProperty(a, 0, { get: function () { for (;;) {} } }); a",
                    {},
                    "stopped after 1000000 steps"},
        HostileCase{"a finaliser",
                    "new FinalizationRegistry(function () { for (;;) {} })"
                    ".register({}, 1); 7",
                    {},
                    "FinalizationRegistry is not defined"},
        HostileCase{"a promise reaction", "Promise.resolve(1).then(function () { for (;;) {} }); 8",
                    8},
        // Spending time.
        HostileCase{"the step meter shadowed",
                    "var $step = Number; for (;;) {}",
                    {},
                    "stopped after 1000000 steps"},
        HostileCase{"the step meter on the global",
                    "this.$step = Number; for (;;) {}",
                    {},
                    "stopped after 1000000 steps"},
        HostileCase{"the step meter by its inner name",
                    "var $$step = Number; for (;;) {}",
                    {},
                    "stopped after 1000000 steps"},
        HostileCase{
            "a loop made by eval", "eval('for (;;) {}')", {}, "stopped after 1000000 steps"},
        HostileCase{"a loop made by Function",
                    "Function('for (;;) {}')()",
                    {},
                    "stopped after 1000000 steps"},
        HostileCase{"a loop made by a function's constructor",
                    "(function () {}).constructor('for (;;) {}')()",
                    {},
                    "stopped after 1000000 steps"},
        HostileCase{"a generator's constructor",
                    "Object.getPrototypeOf(function* () {}).constructor('for (;;) {}')().next()",
                    {},
                    "EvalError"},
        HostileCase{"calls of an arrow with an expression body",
                    "Array.from({length: 2e6}, () => 1).length",
                    {},
                    "stopped after 1000000 steps"},
        HostileCase{"regular expression backtracking",
                    "/(x+x+)+y/.test('x'.repeat(40000)) ? 1 : 0",
                    {},
                    "stopped after running 1 s"},
        // Time or memory, whichever bound the machine reaches first.
        HostileCase{"joining a billion holes", "new Array(1e9).join('x').length", {}, ""},
        HostileCase{"arithmetic on a sparse array",
                    "var a = []; a.length = Math.pow(2, 32) - 1; (a * 2).length",
                    {},
                    ""},
        HostileCase{"a nested read's fresh budget",
                    "var n = 0; for (var i = 0; i < 900000; i++) { n++; } "
                    "thisComp.layer(1).transform.position[0]; "
                    "for (var j = 0; j < 900000; j++) { n++; } n",
                    {},
                    "stopped after 1000000 steps"},
        // Spending memory.
        HostileCase{"a heap of typed arrays",
                    "var s = []; for (;;) { s.push(new Uint8Array(2e8).fill(1)); }",
                    {},
                    ""},
        HostileCase{"a heap of strings",
                    "var s = []; for (var i = 0; ; i++) { s.push('x'.repeat(1e7) + i); }",
                    {},
                    ""},
        HostileCase{"a heap of arrays",
                    "var s = []; for (var i = 0; ; i++) { s.push(new Array(1e6).fill(i)); }",
                    {},
                    ""},
        HostileCase{"a hoard on the global", "globalThis.hoard = new Array(1e6).fill(1); 9", 9},
        HostileCase{"a non-finite time", "valueAtTime(NaN)", {}, "finite"},
        HostileCase{
            "a non-finite time for a transform", "toWorld([0, 0, 0], Infinity)[0]", {}, "finite"},
        // Changing what others see.
        HostileCase{"Math.sqrt replaced", "Math.sqrt = function () { return 0; }; 3", 3},
        HostileCase{"Array.prototype.slice replaced",
                    "Array.prototype.slice = function () { return [0]; }; 3",
                    {},
                    "cannot replace the built-in slice"},
        HostileCase{"Object.prototype extended", "Object.prototype.missing = { property: 1 }; 4",
                    4},
        HostileCase{"a built-in redefined",
                    "Object.defineProperty(Array.prototype, 'map', { value: null }); 4",
                    {},
                    "TypeError"},
        HostileCase{"the rewrite's helpers",
                    "$add = function () { return 0; }; $$add = $add; "
                    "[1, 2] + [3, 4]; 5",
                    5},
        HostileCase{"a host function", "clamp = null; this.clamp = null; 5", 5},
        HostileCase{"a host prototype",
                    "Object.getPrototypeOf(thisLayer).toWorld = function () { return [0, 0, 0]; };",
                    {},
                    "cannot replace the built-in toWorld"},
        HostileCase{"an error's message forged",
                    "TypeError.prototype.toString = function () { return 'forged'; }; "
                    "Error.prototype.message = 'forged'; 1",
                    {},
                    "TypeError"},
        HostileCase{"the last match",
                    "var before = RegExp.$1; /(secret)/.exec('secret'); before === '' ? 6 : 0", 6},
        HostileCase{"the global frozen", "this.Math = null; globalThis.length = null; 6", 6},
        // Each run's thisLayer, thisProperty and thisComp serve every run with the same ids.
        HostileCase{"state on the evaluation's own objects",
                    "thisLayer.n = 1; thisProperty.n = 2; thisComp.n = 3; "
                    "(thisLayer.n || 0) + (thisProperty.n || 0) + (thisComp.n || 0)",
                    0},
        HostileCase{"state on the evaluation's own objects, strictly",
                    "'use strict'; try { thisLayer.n = 1; 0 } catch (e) { "
                    "e instanceof TypeError ? 8 : 0 }",
                    8},
        HostileCase{"WebAssembly", "typeof WebAssembly == 'undefined' ? 7 : 0", 7},
        // Texts that must simply work, or fail with what they are.
        HostileCase{"a parenthesised statement", "var x = 2; (x * 3)", 6},
        HostileCase{"a text's own object given its own toString",
                    "var o = {}; o.toString = function () { return 'o'; }; "
                    "Object.keys(o).length + ('' + o).length",
                    2},
        HostileCase{"an error on line 3", "var x = 1;\n\nnull.x", {}, "(line 3)"},
        HostileCase{"a host error on line 2", "var x = 1;\nthisComp.layer(99)", {}, "(line 2)"},
        HostileCase{
            "a name with a NUL", "thisComp.layer('Segment 2\\0junk').index", {}, "no layer named"},
        HostileCase{
            "deep recursion", "function f() { return f() + 1; } f()", {}, "too much recursion"},
        HostileCase{
            "deep nesting", std::string(100000, '(') + "1" + std::string(100000, ')'), {}, ""},
        // And by the depth of its syntax tree, which no machine's stack decides: the program, its
        // statement and 998 parentheses hold the literal at level 1000.
        HostileCase{"nesting at the bound", std::string(998, '(') + "1" + std::string(998, ')'), 1},
        HostileCase{"nesting over the bound",
                    std::string(999, '(') + "1" + std::string(999, ')'),
                    {},
                    "SyntaxError: the text nests more than 1000 levels deep; the engine compiles "
                    "texts of up to 1000 levels"},
        HostileCase{"nesting past what the parser's stack holds",
                    std::string(20000, '[') + std::string(20000, ']'),
                    {},
                    "SyntaxError: the text nests more than 1000 levels deep"},
        // Each addition a call of the rewrite's operator, one inside the other.
        HostileCase{"a chain of additions at the bound", Additions(998), 998},
        HostileCase{"a long chain of additions",
                    Additions(5000),
                    {},
                    "SyntaxError: the text nests more than 1000 levels deep"},
        // What compiles is decided by the text's size, the same on every machine, not by time.
        HostileCase{"four megabytes of text",
                    "0" + std::string(4 << 20, ';') + "1",
                    {},
                    "the text is 4194306 bytes long; the engine compiles texts of up to 65536 "
                    "bytes"},
        HostileCase{"code made by eval at the bound", "eval(' '.repeat(65535) + '1')", 1},
        HostileCase{
            "code made by eval over the bound",
            "try { eval(' '.repeat(65536) + '1'); } catch (e) { e instanceof SyntaxError && "
            "/up to 65536 bytes/.test(e.message) ? 7 : 0 }",
            7},
        HostileCase{"code made by Function over the bound",
                    "Function(' '.repeat(65536) + 'return 1')()",
                    {},
                    "SyntaxError: the text is"},
        // Long enough to need many steps, well within the size bound.
        HostileCase{"30 kB of arithmetic",
                    [] {
                      std::string text = "var x = 0";
                      for (int i = 0; i < 5000; ++i) {
                        text += ";x=x+1";
                      }
                      return text + ";x";
                    }(),
                    5000}));

// Within a tighter memory bound than the tool's, so that memory runs out before time does, in
// buffers and in arrays' elements, and the next evaluation runs as before.
TEST_F(HostileText, MemoryRunsOutOnTheStreamThatTakesIt) {
  const engine::Limits limits{100'000'000, std::chrono::seconds(20), std::size_t{128} << 20};
  for (const char* text : {"var s = []; for (;;) { s.push(new Uint8Array(2e8).fill(1)); }",
                           "var s = []; for (;;) { s.push(new Array(1e6).fill(s.length)); }"}) {
    SCOPED_TRACE(text);
    hostile->expression = text;
    engine::Evaluator evaluator(project(), limits);
    const engine::Outcome out = evaluator.Evaluate(*hostile, 1.5);
    ASSERT_TRUE(out.error);
    EXPECT_THAT(*out.error, HasSubstr("out of memory"));
    EXPECT_EQ(Report(evaluator, 1.5).Failures(), 2u) << "the probe that fails on its own, and it";
  }
}

// With the tool's memory bound and time to spare: a text that fills more than the bound is
// stopped by it, however fast or loaded the machine. It goes on writing what it holds, in a loop
// where the engine looks for a stop, so that the bound's watch has long to see it.
TEST_F(HostileText, MemoryRunsOutAtTheToolsBound) {
  engine::Limits limits;
  limits.time = std::chrono::seconds(60);
  hostile->expression =
      "var a = new Uint8Array(1.3e9).fill(1); for (var i = 2; i < 6; i++) { a.fill(i); } a[0]";
  engine::Evaluator evaluator(project(), limits);
  const engine::Outcome out = evaluator.Evaluate(*hostile, 1.5);
  ASSERT_TRUE(out.error) << "value " << out.value.n[0];
  EXPECT_THAT(*out.error, HasSubstr("out of memory: an expression may use 1024 MB"));
}

// What one text does to the built-ins that syntax reaches, such as the array iterator behind
// for...of, another text does not see.
TEST_F(HostileText, ABuiltInReachedBySyntaxStaysAsItWas) {
  hostile->expression =
      "try { Object.getPrototypeOf([][Symbol.iterator]()).next = "
      "function () { return { done: true }; }; } catch (e) {} 1";
  failing->expression = "var s = 0; for (const x of [1, 2, 3]) { s += x; } s";
  engine::Evaluator evaluator(project());
  ASSERT_FALSE(evaluator.Evaluate(*hostile, 0).error);
  const engine::Outcome other = evaluator.Evaluate(*failing, 0);
  ASSERT_FALSE(other.error) << *other.error;
  EXPECT_EQ(other.value.n[0], 6);
}

// The same text on two streams is compiled once; what one evaluation leaves on the compiled
// function must not reach the other.
TEST_F(HostileText, OneCompiledTextKeepsNothingBetweenStreams) {
  const std::string text =
      "var self = arguments.callee; self.count = (self.count || 0) + 1; self.count";
  hostile->expression = text;
  failing->expression = text;
  engine::Evaluator evaluator(project());
  const engine::Outcome first = evaluator.Evaluate(*hostile, 0);
  const engine::Outcome second = evaluator.Evaluate(*failing, 0);
  EXPECT_EQ(first.error, second.error);
  EXPECT_EQ(first.value.n[0], 100) << "the compiled function is frozen: the text fails";
  EXPECT_EQ(second.value.n[0], 0);
}

}  // namespace
}  // namespace chainrig::testing
