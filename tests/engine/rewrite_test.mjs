// The rewrite of an expression text, as a pure function of the text: what it writes for each kind
// of node, what it refuses, that it keeps the text's line breaks, and that a rewritten text
// computes what the same text computes as plain JavaScript where the operators are JavaScript's.
// Run in node, from the files the engine embeds: the rewrite is plain ECMAScript. The bound on a
// text's depth is the engine's tests' (tests/engine/hostile_text_test.cpp): node's stack is too
// small for the parser at that depth, and only SpiderMonkey reports running out of it as an
// InternalError.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { parseArgs } from 'node:util';
import vm from 'node:vm';

const { values: args } = parseArgs({
  options: { acorn: { type: 'string' }, rewrite: { type: 'string' }, model: { type: 'string' } },
});

// The engine defines its object model for the time rewrite.js loads; --model prints it.
const $objectModel = JSON.parse(execFileSync(args.model, { encoding: 'utf8' }));
const realm = vm.createContext({
  InternalError: class InternalError extends Error {},
  $objectModel,
});
vm.runInContext(readFileSync(args.acorn, 'utf8'), realm);
vm.runInContext(readFileSync(args.rewrite, 'utf8'), realm, { filename: 'rewrite.js' });
const rewrite = realm.$rewrite;

// Every rewritten text is one function of the helpers that returns the function of the host's
// objects; the helpers come in the order runtime.js's helpers object lists them.
const PROLOGUE = '(function ($$h) { var $$step = $$h.step, $$add = $$h.add, $$sub = $$h.sub, ' +
                 '$$mul = $$h.mul, $$div = $$h.div, $$neg = $$h.neg, $$bind = $$h.bind, ' +
                 '$$eval = $$h.eval, $$Function = $$h.Function, $$time = $$h.time; ' +
                 'return function ($l, $p, $k) { ';
const EPILOGUE = '\nreturn $c;\n}; })';

function inner(text, mode) {
  const out = rewrite(text, mode);
  assert.ok(out.startsWith(PROLOGUE), out);
  assert.ok(out.endsWith(EPILOGUE), out);
  return out.slice(PROLOGUE.length, out.length - EPILOGUE.length);
}

// [text, what the rewrite writes between the prologue and the epilogue]
const WRITES = [
  // Arithmetic becomes the operators; a negative number stays a literal.
  ['[1, 2] + [3, 4]', 'var $c; $c = ($$add([1, 2], [3, 4]))'],
  ['x = 2; -x * -1 - -1n', 'var $c, x; $c = (x = 2); $c = ($$sub($$mul($$neg(x), -1), -1n))'],
  ['a += 1; a', 'var $c, a; $c = ((a = $$add(a, 1))); $c = (a)'],
  ['i++; i', 'var $c, i; $c = (i++); $c = (i)'],
  // A compound assignment to a member takes its object and key once, each in temporaries of
  // its own; a super member has no object to take.
  ['o.k -= [1]', 'var $c, $$o1; $c = (($$o1 = o, $$o1.k = $$sub($$o1.k, [1])))'],
  ['o[k] += (p.q /= 2)',
   'var $c, $$o1, $$k1, $$o2; $c = (($$o1 = o, $$k1 = k, ' +
   '$$o1[$$k1] = $$add($$o1[$$k1], (($$o2 = p, $$o2.q = $$div($$o2.q, 2))))))'],
  ['class B extends A { m() { super.v += 1; super[k] += 2; } }',
   'var $c, $$k1; class B extends A { m() { $$step(); (super.v = $$add(super.v, 1)); ' +
   '($$k1 = k, super[$$k1] = $$add(super[$$k1], 2)); } }'],
  // Host names: values, the time through its helper, methods called on their object or bound.
  ['value + thisLayer.index + time', 'var $c; $c = ($$add($$add($p.value, $l.index), ($$time())))'],
  ['valueAtTime(1); new toWorld(); f(key)',
   'var $c; $c = ($p.valueAtTime(1)); $c = (new ($$bind($l, "toWorld"))()); ' +
   '$c = (f($$bind($p, "key")))'],
  ["eval('1'); var f = Function", "var $c, f; $c = ($$eval('1')); var f = $$Function"],
  // A host name the text writes is its own, starting as the host's where the text reads it; a
  // function of the top level and a top-level let are the text's from the start.
  ['value = value + 1; value',
   'var $c, value = $p.value; $c = (value = $$add(value, 1)); $c = (value)'],
  ['function index() { return 2; } index()',
   'var $c, index; function index() { $$step(); return 2; } $c = (index())'],
  ['let position = 1; position', 'var $c; let position = 1; $c = (position)'],
  // Where it only writes it, the host's object is not read at all.
  ['function f(width) { return 1; } f()',
   'var $c, f, width; function f(width) { $$step(); return 1; } $c = (f())'],
  // Its own names that could be the helpers', or a direct eval, are renamed.
  ['var $step = 1; $$step', 'var $c, $u$step; var $u$step = 1; $c = ($u$$step)'],
  ['var eval = 1; eval', 'var $c, $ueval = $$eval; var $ueval = 1; $c = ($ueval)'],
  ['var $a = 1; ({ $a })', 'var $c, $u$a; var $u$a = 1; $c = (({ $a: $u$a }))'],
  ['({ value, thisComp })', 'var $c; $c = (({ value: $p.value, thisComp: $k }))'],
  ['var __proto__ = null; ({ __proto__ })',
   'var $c, __proto__; var __proto__ = null; $c = (({ __proto__ }))'],
  // Every loop turn, function body and static block counts a step; directives stay first.
  ['while (i < 3) i++', 'var $c, i; while (i < 3) { $$step(); $c = (i++) }'],
  ['do ; while (0)', 'var $c; do { $$step(); ; } while (0)'],
  ['label: for (;;) { break label; }', 'var $c; label: for (;;) { $$step(); { break label; } }'],
  ['(x) => x * 2', 'var $c, x; $c = ((x) => { $$step(); return ($$mul(x, 2)); })'],
  ["function f() { 'use strict'\n  return 1; }",
   "var $c, f; function f() { 'use strict'; $$step();\n  return 1; }"],
  ['class C { static /* s */ { x = 1; } }',
   'var $c, x; class C { static /* s */ { $$step(); x = 1; } }'],
  ['try { x } catch ({ message }) { message }',
   'var $c, message; try { $c = (x) } catch ({ message }) { $c = (message) }'],
  // The text's 'use strict' becomes the function's.
  ["'use strict'; 1", "'use strict'; var $c; $c = ('use strict'); $c = (1)"],
  // Line breaks the rewrite leaves out with the text around them are kept.
  ['[1, 2]\n+\n[3, 4]', 'var $c; $c = ($$add([1, 2],\n\n[3, 4]))'],
  ['a\n+=\n1', 'var $c, a; $c = ((a = $$add(a,\n\n1)))'],
  ['a /* b\n */ - c // d', 'var $c; $c = ($$sub(a,\nc)) // d'],
  ['o\n[k]\n+=\n1',
   'var $c, $$o1, $$k1; $c = (($$o1 = o,\n$$k1 = k, $$o1[$$k1] = $$add($$o1[$$k1],\n\n1)))'],
  // Comments only at the start of a source stay comments after the head.
  ['#!x\n1', 'var $c; //x\n$c = (1)'],
  ['--> note\n1', 'var $c; /// note\n$c = (1)'],
];

// Texts whose value the rewrite must not change: order of evaluation, completion values, names,
// scopes, classes and directives, with no host object involved.
const SAME = [
  "var log = [];\n" +
  "var o = { get k() { log.push('get'); return 1; }, set k(v) { log.push('set ' + v); } };\n" +
  "function key() { log.push('key'); return 'k'; }\n" +
  "function obj() { log.push('obj'); return o; }\n" +
  "obj()[key()] += (log.push('right'), 2); log.join()",
  'var a = 1; a += a++ + (a *= 3); a',
  'var i = 10; i-- - --i',
  "var o = { k: 5 }; o.k /= 2; o.k -= 0.5; o['k'] *= 4; o.k",
  'var s = 0; for (let i = 0; i < 4; i++) { s += i * i; } s',
  'var n = 0; do { n += 2; } while (n < 7); n',
  'let total = 0;\n' +
  'outer: for (const v of [1, 2, 3]) { if (v === 2) continue outer; total += v; } total',
  'let r = 0; if (r) { 1; } else { r - 10; }',
  "try { null.x; } catch (e) { e instanceof TypeError ? 'caught' : 'other'; }",
  'function f(n) { return n < 2 ? n : f(n - 1) + f(n - 2); } f(10)',
  'class A { #v = 3; static s = 2 * 4; get v() { return this.#v / 2; } } [new A().v, A.s].join()',
  'class A { constructor() { this.v = 1; } }\n' +
  'class B extends A { bump() { super.v += 2; return this.v; } } new B().bump()',
  "const { a = 1 + 1, ...rest } = { b: 2 - 3 }; [a, rest.b].join()",
  'var gen = function* () { yield 1 + 1; yield 3 * 3; }; [...gen()].join()',
  'var x = -(-3) - -2; `${x}` + 1',
  'var value = 7; value * 2',
  "'use strict'; var f = function () { return typeof this; }; f()",
  "var a = [1, 2];\na.map((v) => v * 10)\n.join('-')",
];

const LINE_BREAK = /\r\n|[\n\r\u2028\u2029]/g;
const lineBreaks = (s) => (s.match(LINE_BREAK) || []).join('');

describe('the rewrite', () => {
  test('writes each kind of node as the table says', () => {
    for (const [text, expected] of WRITES) {
      assert.equal(inner(text), expected, text);
    }
  });

  test("keeps the text's line breaks, so that an error's line is the text's", () => {
    for (const [text] of WRITES.concat(SAME.map((t) => [t]))) {
      assert.equal(lineBreaks(inner(text)), lineBreaks(text), text);
    }
  });

  test('refuses what no text may hold, naming where', () => {
    for (const [text, mode, message] of [
      ['1;\nwith (o) {}', undefined, "'with' is not allowed in an expression (2:0)"],
      ['(function () {}); 1', 'function',
       'the parameters and body do not make one function (1:18)'],
      ['1', 'function', 'the parameters and body do not make one function (1:0)'],
      ['(() => 1)', 'function', 'the parameters and body do not make one function (1:0)'],
      ['[1, 2', undefined, 'Unexpected token (1:5)'],
    ]) {
      assert.throws(() => rewrite(text, mode), (e) => {
        assert.equal(e.name, 'SyntaxError', text);
        assert.equal(e.message, message, text);
        return true;
      });
    }
    assert.ok(inner('(function anonymous(a\n) {\nreturn a\n})', 'function'));
    assert.throws(() => rewrite('1', 'module'), { name: 'TypeError' });
  });
});

// JavaScript's own operators in place of the vector-aware ones; these texts name no host object
// and no eval, so the other helpers are not needed.
const OPERATORS = {
  step() {},
  add: (a, b) => a + b,
  sub: (a, b) => a - b,
  mul: (a, b) => a * b,
  div: (a, b) => a / b,
  neg: (a) => -a,
};

describe('a rewritten text', () => {
  test('computes what the text computes as plain JavaScript', () => {
    for (const text of SAME) {
      const plain = vm.runInNewContext(text);
      // A name the text makes its own starts as the host's: the host's objects are stand-ins.
      const made = vm.runInNewContext(rewrite(text))(OPERATORS)({}, {}, {});
      assert.equal(String(made), String(plain), text);
    }
  });
});
