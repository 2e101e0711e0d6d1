// The host's expression objects and functions over the engine's natives. The engine calls this
// function once with its natives, the hardening function and its object model (each host
// object's members, the mappings, the result tags and the helpers, by name:
// engine/object_model.h), and keeps what it returns: nothing of it is left on the global object
// but the host's functions, and everything a text can reach is frozen before the first text runs.
// Property, layer, composition and effect objects are views holding a host id in a private field;
// every value is fetched when asked for, so a text pays only for what it reads.
(function (N, harden, model) {
  'use strict';
  const isArray = Array.isArray;
  const global = globalThis;

  // Every name taken from the model is taken once, as this function runs: one it lacks stops the
  // engine from starting.
  function named(table, name, what) {
    if (!Object.hasOwn(table, name)) {
      throw new Error('the object model has no ' + what + ' ' + name);
    }
    return table[name];
  }
  function membersOf(object) {
    return named(model.objects, object, 'object');
  }
  // A member's number, as the natives take it.
  function memberAt(object, name) {
    const members = membersOf(object);
    for (let i = 0; i < members.length; i++) {
      if (members[i].name === name) {
        return i;
      }
    }
    throw new Error('the object model has no ' + object + ' member ' + name);
  }

  // Gives a class's prototype the object's members in the model's order. A member of the kind
  // `generic` that the engine reads gets the getter `read` makes from its number (an object
  // holding it under the member's name, so that it is named as a class's getter is); every other
  // member is one of `written`, of the model's kind, and `written` holds nothing the model does
  // not name.
  function install(Class, object, generic, read, written) {
    const members = membersOf(object);
    const proto = Class.prototype;
    const names = new Set();
    for (let i = 0; i < members.length; i++) {
      const m = members[i];
      names.add(m.name);
      if (m.kind === 'internal') {
        continue;
      }
      let d = Object.getOwnPropertyDescriptor(written, m.name);
      if (d === undefined) {
        if (m.kind !== generic || !m.read) {
          throw new Error('runtime.js has no ' + object + ' member ' + m.name);
        }
        d = Object.getOwnPropertyDescriptor(read(i, m.name), m.name);
      } else if ((m.kind === 'method') !== Object.hasOwn(d, 'value')) {
        throw new Error('runtime.js has ' + object + '.' + m.name + ' of another kind than the ' +
                        'object model\'s ' + m.kind);
      }
      d.enumerable = false;
      Object.defineProperty(proto, m.name, d);
    }
    for (const name of Object.keys(written)) {
      if (!names.has(name)) {
        throw new Error('runtime.js has ' + object + '.' + name + ', which the object model ' +
                        'does not name');
      }
    }
  }

  // Views are made here alone, from ids the natives handed out.
  const made = {};
  function own(key) {
    if (key !== made) {
      throw new TypeError('the host makes this object; an expression cannot');
    }
  }

  let isProperty;
  class Property {
    #h;
    constructor(h, key) {
      own(key);
      this.#h = h;
    }
    static {
      install(Property, 'property', 'value', (i, name) => ({
        get [name]() { return N.property(this.#h, i); }
      }), {
        get value() { return fromNative(readValue(this.#h)); },
        valueAtTime(t) { return fromNative(readValue(this.#h, time(t, 'valueAtTime'))); },
        key(i) {
          const v = received(N.key(this.#h, num(i, 'key')));
          return { time: keyTime[0], value: fromNative(v), index: i };
        },
        valueOf() { return this.value; },
        toString() { return String(this.value); }
      });
      isProperty = (x) => typeof x === 'object' && x !== null && #h in x;
    }
  }
  // A property stands for its value also where it is indexed like an array.
  function elementGetter(i) {
    return function () { return this.value[i]; };
  }
  for (let i = 0; i < 4; i++) {
    Object.defineProperty(Property.prototype, i, { get: elementGetter(i) });
  }
  Object.defineProperty(Property.prototype, 'length', {
    get: function () { const v = this.value; return isArray(v) ? v.length : undefined; }
  });

  function $v(x) {
    return isProperty(x) ? x.value : x;
  }

  // Where the key native puts the key's time.
  const keyTime = new Float64Array(1);

  let isShape;
  class Shape {
    // In and out, held in one private field: each costs as much to make as the rest of a shape.
    #tangents;
    constructor(closed, vertices, inTangents, outTangents, key) {
      own(key);
      this.closed = closed;
      this.vertices = vertices;
      this.#tangents = [inTangents, outTangents];
    }
    points() { return this.vertices; }
    inTangents() { return this.#tangents[0]; }
    outTangents() { return this.#tangents[1]; }
    isClosed() { return this.closed; }
    static {
      isShape = (x) => typeof x === 'object' && x !== null && #tangents in x;
    }
  }

  // A value as the natives hand it (engine/js_values.h), which they write where no call is made for
  // each number: a number, or nothing, as itself; null for two to four numbers, put in
  // `readNumbers`; a buffer holding a mask shape.
  const readNumbers = new Float64Array(5);
  function received(v) {
    if (v === null) {
      const n = readNumbers[0];
      return n === 2 ? [readNumbers[1], readNumbers[2]]
           : n === 3 ? [readNumbers[1], readNumbers[2], readNumbers[3]]
           : [readNumbers[1], readNumbers[2], readNumbers[3], readNumbers[4]];
    }
    return v;
  }
  // A mask shape's buffer: closed (1 or 0), the count n, then n vertices, n in and n out tangents,
  // each as x and y.
  function pointsOf(b, from, n) {
    const out = [];
    for (let i = 0; i < n; i++) {
      out.push([b[from + 2 * i], b[from + 2 * i + 1]]);
    }
    return out;
  }
  function fromNative(v) {
    if (v !== null && typeof v === 'object' && !isArray(v)) {
      const n = v[1];
      return new Shape(v[0] !== 0, pointsOf(v, 2, n), pointsOf(v, 2 + 2 * n, n),
                       pointsOf(v, 2 + 4 * n, n), made);
    }
    return v;
  }

  function num(x, what) {
    x = $v(x);
    if (typeof x !== 'number') {
      throw new TypeError(what + ': expected a number');
    }
    return x;
  }

  function time(t, what) {
    t = num(t, what);
    if (!Number.isFinite(t)) {
      throw new RangeError(what + ': the time must be a finite number, not ' + t);
    }
    return t;
  }

  function vec(x, what) {
    x = $v(x);
    if (!isArray(x)) {
      throw new TypeError(what + ': expected an array');
    }
    return x;
  }

  // The operators the rewrite puts in place of + - * / and unary minus: arrays add and subtract
  // element by element, scale by a number, and refuse anything else; everything that is not an
  // array behaves as JavaScript has it.
  function kind(x) {
    if (isArray(x)) {
      return 'an array';
    }
    if (x === null) {
      return 'null';
    }
    switch (typeof x) {
      case 'number': return 'a number';
      case 'string': return 'a string';
      case 'boolean': return 'a boolean';
      case 'undefined': return 'undefined';
      case 'bigint': return 'a BigInt';
      case 'symbol': return 'a symbol';
      default: return 'an object';
    }
  }

  function element(a, i) {
    return Number($v(a[i]));
  }

  function refuse(verb, a, b) {
    return new TypeError('cannot ' + verb + ' ' + kind(a) + ' and ' + kind(b));
  }

  function sumOf(a, b, sign) {
    const la = a.length, lb = b.length, n = la > lb ? la : lb;
    const out = new Array(n);
    for (let i = 0; i < n; i++) {
      out[i] = (i < la ? element(a, i) : 0) + sign * (i < lb ? element(b, i) : 0);
    }
    return out;
  }

  function scaled(a, s, divide) {
    const n = a.length;
    const out = new Array(n);
    for (let i = 0; i < n; i++) {
      out[i] = divide ? element(a, i) / s : element(a, i) * s;
    }
    return out;
  }

  function add(a, b) {
    if (typeof a === 'number' && typeof b === 'number') {
      return a + b;
    }
    a = $v(a);
    b = $v(b);
    const arrayA = isArray(a), arrayB = isArray(b);
    if (arrayA && arrayB) {
      return sumOf(a, b, 1);
    }
    if (arrayA || arrayB) {
      throw refuse('add', a, b);
    }
    return a + b;
  }

  function sub(a, b) {
    if (typeof a === 'number' && typeof b === 'number') {
      return a - b;
    }
    a = $v(a);
    b = $v(b);
    const arrayA = isArray(a), arrayB = isArray(b);
    if (arrayA && arrayB) {
      return sumOf(a, b, -1);
    }
    if (arrayA || arrayB) {
      throw refuse('subtract', a, b);
    }
    return a - b;
  }

  function mul(a, b) {
    if (typeof a === 'number' && typeof b === 'number') {
      return a * b;
    }
    a = $v(a);
    b = $v(b);
    const arrayA = isArray(a), arrayB = isArray(b);
    if (arrayA && typeof b === 'number') {
      return scaled(a, b, false);
    }
    if (arrayB && typeof a === 'number') {
      return scaled(b, a, false);
    }
    if (arrayA || arrayB) {
      throw refuse('multiply', a, b);
    }
    return a * b;
  }

  function div(a, b) {
    if (typeof a === 'number' && typeof b === 'number') {
      return a / b;
    }
    a = $v(a);
    b = $v(b);
    const arrayA = isArray(a), arrayB = isArray(b);
    if (arrayA && typeof b === 'number') {
      return scaled(a, b, true);
    }
    if (arrayA || arrayB) {
      throw refuse('divide', a, b);
    }
    return a / b;
  }

  function neg(a) {
    if (typeof a === 'number') {
      return -a;
    }
    a = $v(a);
    if (!isArray(a)) {
      return -a;
    }
    const n = a.length;
    const out = new Array(n);
    for (let i = 0; i < n; i++) {
      out[i] = -element(a, i);
    }
    return out;
  }

  function bind(object, method) {
    return function () { return object[method].apply(object, arguments); };
  }

  function length(a, b) {
    let v = b === undefined ? $v(a) : sub(a, b);
    if (typeof v === 'number') {
      return Math.abs(v);
    }
    v = vec(v, 'length');
    let sum = 0;
    for (let i = 0; i < v.length; i++) {
      const x = $v(v[i]);
      sum += x * x;
    }
    return Math.sqrt(sum);
  }

  function normalize(v) {
    return div(v, length(v));
  }

  function dot(a, b) {
    a = vec(a, 'dot');
    b = vec(b, 'dot');
    const n = Math.max(a.length, b.length);
    let sum = 0;
    for (let i = 0; i < n; i++) {
      sum += (i < a.length ? $v(a[i]) : 0) * (i < b.length ? $v(b[i]) : 0);
    }
    return sum;
  }

  function cross(a, b) {
    a = vec(a, 'cross');
    b = vec(b, 'cross');
    const ax = $v(a[0]), ay = $v(a[1]), az = a.length > 2 ? $v(a[2]) : 0;
    const bx = $v(b[0]), by = $v(b[1]), bz = b.length > 2 ? $v(b[2]) : 0;
    return [ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx];
  }

  function clamp1(x, lo, hi) {
    return Math.min(Math.max(x, lo), hi);
  }

  function clamp(v, lo, hi) {
    v = $v(v);
    lo = $v(lo);
    hi = $v(hi);
    if (!isArray(v)) {
      return clamp1(v, num(lo, 'clamp'), num(hi, 'clamp'));
    }
    const out = new Array(v.length);
    for (let i = 0; i < v.length; i++) {
      out[i] = clamp1($v(v[i]), isArray(lo) ? lo[i] : lo, isArray(hi) ? hi[i] : hi);
    }
    return out;
  }

  function radiansToDegrees(r) { return mul(r, 180 / Math.PI); }
  function degreesToRadians(d) { return mul(d, Math.PI / 180); }

  // What the natives found a name to name (a composition, a layer of one, an effect of a layer, a
  // property of an effect), for the project being evaluated: run() forgets it all when another
  // project's evaluation runs. A name they refuse is asked of them again, so that the error is
  // theirs; and a table stops growing at a bound, since names that differ can name one thing.
  const MAX_NAMES = 256;
  let namesOf = -1, compsNamed = [], layersNamed = [], effectsNamed = [], paramsNamed = [];
  function byName(tables, id, x, find) {
    if (typeof x !== 'string') {
      return find(id, x);
    }
    let names = tables[id];
    if (names === undefined) {
      names = tables[id] = new Map();
    }
    let found = names.get(x);
    if (found === undefined) {
      found = find(id, x);
      if (names.size < MAX_NAMES) {
        names.set(x, found);
      }
    }
    return found;
  }
  function compNamed(id, name) {
    return N.compNamed(name);
  }

  // An effect is called with a property's name or index.
  function Effect(id) {
    return function (p) { return new Property(byName(paramsNamed, id, $v(p), N.param), made); };
  }

  class Source {
    #u;
    constructor(u, key) {
      own(key);
      this.#u = u;
    }
    static {
      install(Source, 'source', 'value', (i, name) => ({
        get [name]() { return N.source(this.#u, i); }
      }), {});
    }
  }

  // Each property reads the layer stream the engine's table names for it.
  class Transform {
    #u;
    constructor(u, key) {
      own(key);
      this.#u = u;
    }
    static {
      install(Transform, 'transform', 'object', (i, name) => ({
        get [name]() { return new Property(N.transform(this.#u, i), made); }
      }), {});
    }
  }

  function point(p, what) {
    p = vec(p, what);
    return [Number($v(p[0])), Number($v(p[1])), p.length > 2 ? Number($v(p[2])) : 0];
  }

  function when(t, what) {
    return t === undefined ? undefined : time(t, what);
  }

  const TO_WORLD = named(model.modes, 'toWorld', 'mapping');
  const FROM_WORLD = named(model.modes, 'fromWorld', 'mapping');
  const TO_WORLD_VEC = named(model.modes, 'toWorldVec', 'mapping');
  const FROM_WORLD_VEC = named(model.modes, 'fromWorldVec', 'mapping');

  // The point's three numbers go to the engine as they are, not as an array it must read.
  function mapped(u, mode, p, t, what) {
    const q = point(p, what);
    return readMapped(u, mode, q[0], q[1], q[2], when(t, what));
  }

  class Layer {
    #u;
    constructor(u, key) {
      own(key);
      this.#u = u;
    }
    static {
      const PARENT = memberAt('layer', 'parent'), QUOTED_NAME = memberAt('layer', 'quotedName');
      install(Layer, 'layer', 'value', (i, name) => ({
        get [name]() { return N.layer(this.#u, i); }
      }), {
        get parent() {
          const p = N.layer(this.#u, PARENT);
          if (p === 0) {
            throw new Error('layer ' + N.layer(this.#u, QUOTED_NAME) + ' has no parent');
          }
          return new Layer(p, made);
        },
        get source() { return new Source(this.#u, made); },
        get transform() { return new Transform(this.#u, made); },
        get anchorPoint() { return this.transform.anchorPoint; },
        get position() { return this.transform.position; },
        get scale() { return this.transform.scale; },
        effect(e) { return Effect(byName(effectsNamed, this.#u, $v(e), N.effect)); },
        mask(m) { return { maskPath: new Property(N.mask(this.#u, $v(m)), made) }; },
        toWorld(p, t) { return mapped(this.#u, TO_WORLD, p, t, 'toWorld'); },
        toComp(p, t) { return mapped(this.#u, TO_WORLD, p, t, 'toComp'); },
        fromWorld(p, t) { return mapped(this.#u, FROM_WORLD, p, t, 'fromWorld'); },
        fromComp(p, t) { return mapped(this.#u, FROM_WORLD, p, t, 'fromComp'); },
        toWorldVec(p, t) { return mapped(this.#u, TO_WORLD_VEC, p, t, 'toWorldVec'); },
        fromWorldVec(p, t) { return mapped(this.#u, FROM_WORLD_VEC, p, t, 'fromWorldVec'); }
      });
    }
  }

  class Comp {
    #c;
    constructor(c, key) {
      own(key);
      this.#c = c;
    }
    static {
      install(Comp, 'comp', 'value', (i, name) => ({
        get [name]() { return N.comp(this.#c, i); }
      }), {
        layer(x) { return new Layer(byName(layersNamed, this.#c, $v(x), N.compLayer), made); }
      });
    }
  }

  function comp(name) {
    name = $v(name);
    if (typeof name !== 'string') {
      throw new TypeError('comp: expected a composition name');
    }
    return new Comp(byName(compsNamed, 0, name, compNamed), made);
  }

  // The step meter: every loop turn and function call of a text counts one. One budget serves an
  // evaluation and every evaluation it waits on; when it is spent the natives stop the whole
  // evaluation, past any catch of the text's.
  // The budget left is held where the engine reads and charges it without a call: a nested
  // evaluation it finds unchanged from an earlier time costs what it cost then.
  const meter = new Float64Array(1);
  function step() {
    if (--meter[0] < 0) {
      N.stop();
    }
  }

  // The evaluation running now, for code that eval makes.
  let scope = null;

  // The doors to what differs from one time to the next, each telling the engine once per
  // evaluation (engine/variance.h lists them all): the time itself, and chance.
  function readTime() {
    if (!scope.varied) {
      scope.varied = true;
      N.vary();
    }
    return scope.t;
  }
  const chance = Math.random;
  Math.random = { random() { N.vary(); return chance(); } }.random;

  // eval and Function as the host has them, their code rewritten and metered like a text's.
  function evaluate(code) {
    if (typeof code !== 'string') {
      return code;
    }
    const f = N.compile(code, 'eval');
    return scope === null ? undefined : f(scope.l, scope.p, scope.k);
  }
  function MakeFunction() {
    const args = [];
    for (let i = 0; i < arguments.length; i++) {
      args[i] = String(arguments[i]);
    }
    const body = args.length === 0 ? '' : args[args.length - 1];
    const params = args.slice(0, -1).join(',');
    const make = N.compile('(function anonymous(' + params + '\n) {\n' + body + '\n})', 'function');
    return scope === null ? undefined : make(scope.l, scope.p, scope.k);
  }
  Object.defineProperty(MakeFunction, 'prototype', { value: Function.prototype });
  Object.defineProperty(Function.prototype, 'constructor', { value: MakeFunction });

  // Every rewritten text receives these, in the order and by the names the model gives.
  const implemented = {
    step: step, add: add, sub: sub, mul: mul, div: div, neg: neg, bind: bind,
    eval: evaluate, Function: MakeFunction, time: readTime
  };
  const helpers = {};
  for (const name of model.helpers) {
    if (!Object.hasOwn(implemented, name)) {
      throw new Error('runtime.js has no helper ' + name);
    }
    helpers[name] = implemented[name];
  }
  for (const name of Object.keys(implemented)) {
    if (!Object.hasOwn(helpers, name)) {
      throw new Error('runtime.js has the helper ' + name + ', which the object model does not ' +
                      'name');
    }
  }

  // A result as plain data the engine reads without running code of the text's:
  // [PRIMITIVE, primitive], [ARRAY, length, up to four elements],
  // [SHAPE, closed, vertices, in, out], [OTHER]; or, for a number or an array whose first four
  // elements are numbers, NUMBERS alone, with -1 for a number or the array's length, and then the
  // numbers, in `numbers`, which the engine reads without a call for each.
  const PRIMITIVE = named(model.results, 'primitive', 'result form');
  const ARRAY = named(model.results, 'array', 'result form');
  const SHAPE = named(model.results, 'shape', 'result form');
  const OTHER = named(model.results, 'object', 'result form');
  const NUMBERS = named(model.results, 'numbers', 'result form');
  const numbers = new Float64Array(5);

  // A shape whose vertices are pairs of finite numbers, and whose tangents are as many such pairs
  // or missing, goes as SHAPE_NUMBERS alone, in `kept.shape`: closed (1 or 0), the count n,
  // whether it has in and out tangents (1 or 0), then the n vertices and the tangents it has,
  // each as x and y.
  const SHAPE_NUMBERS = named(model.results, 'shapeNumbers', 'result form');
  const finite = Number.isFinite;
  function finitePairs(list, n) {
    if (!isArray(list) || list.length !== n) {
      return false;
    }
    for (let i = 0; i < n; i++) {
      const p = list[i];
      if (!isArray(p) || !finite(p[0]) || !finite(p[1])) {
        return false;
      }
    }
    return true;
  }
  // The lists as pairs() made them, which reading runs no code of the text's; false, with nothing
  // written, for a shape the engine is to read as it reads any other.
  function flatShape(closed, v, a, o) {
    const n = isArray(v) ? v.length : 0;
    const hasIn = a !== null && a !== undefined, hasOut = o !== null && o !== undefined;
    const lists = hasIn && hasOut ? [v, a, o] : hasIn ? [v, a] : hasOut ? [v, o] : [v];
    for (let l = 0; l < lists.length; l++) {
      if (!finitePairs(lists[l], n)) {
        return false;
      }
    }
    let b = kept.shape;
    const size = 4 + 2 * n * lists.length;
    if (b.length < size) {
      b = kept.shape = new Float64Array(2 * size);
    }
    b[0] = closed ? 1 : 0;
    b[1] = n;
    b[2] = hasIn ? 1 : 0;
    b[3] = hasOut ? 1 : 0;
    let at = 4;
    for (let l = 0; l < lists.length; l++) {
      const list = lists[l];
      for (let i = 0; i < n; i++) {
        b[at++] = list[i][0];
        b[at++] = list[i][1];
      }
    }
    return true;
  }
  function pairs(list) {
    list = $v(list);
    if (!isArray(list)) {
      return list;
    }
    const n = list.length;
    const out = new Array(n);
    for (let i = 0; i < n; i++) {
      const p = $v(list[i]);
      out[i] = isArray(p) ? [$v(p[0]), $v(p[1])] : p;
    }
    return out;
  }
  function plain(r) {
    r = $v(r);
    if (isArray(r)) {
      const n = r.length >>> 0;
      let i = 0;
      for (; i < n && i < 4; i++) {
        const x = $v(r[i]);
        if (typeof x !== 'number') {
          // The elements read so far are not read again: a getter's calls are the text's.
          const out = [ARRAY, n];
          for (let j = 0; j < i; j++) {
            out[j + 2] = numbers[j + 1];
          }
          out[i + 2] = x;
          for (i++; i < n && i < 4; i++) {
            out[i + 2] = $v(r[i]);
          }
          return out;
        }
        numbers[i + 1] = x;
      }
      numbers[0] = n;
      return NUMBERS;
    }
    if (typeof r === 'number') {
      numbers[0] = -1;
      numbers[1] = r;
      return NUMBERS;
    }
    if (isShape(r)) {
      const closed = !!r.closed, v = pairs(r.vertices), a = pairs(r.inTangents());
      const o = pairs(r.outTangents());
      return flatShape(closed, v, a, o) ? SHAPE_NUMBERS : [SHAPE, closed, v, a, o];
    }
    if ((typeof r === 'object' && r !== null) || typeof r === 'function') {
      return [OTHER];
    }
    return [PRIMITIVE, r];
  }

  // Runs a compiled text for one property. `steps` starts the budget of a new evaluation; a
  // negative value continues the running one's. `project` tells one evaluator's project from
  // another's.
  // The legacy RegExp.$1 and its kin hold the last match of any text and cannot be removed: each
  // run starts them afresh, and every read of a value or a transform empties them again, so that
  // a run inside another's leaves nothing of its own to the one that waited on it, and what a
  // text finds after a read does not depend on whether the read ran the text it reads or found
  // it kept. test() sets them as exec() does, without making a match array.
  const forget = /(?:)/;
  function readValue(h, t) {
    try {
      return received(N.value(h, t));
    } finally {
      forget.test('');
    }
  }
  // The natives put a mapped point here, where they write it without making an array.
  const mappedTo = new Float64Array(3);
  function readMapped(u, mode, x, y, z, t) {
    try {
      N.xform(u, mode, x, y, z, t);
      return [mappedTo[0], mappedTo[1], mappedTo[2]];
    } finally {
      forget.test('');
    }
  }
  // Every run has a thisLayer, a thisProperty and a thisComp, and making a view's private field
  // costs as much as a small text's whole run: each is made once for its id, and frozen, so that
  // what one run does to it no other run sees.
  const freeze = Object.freeze;
  const layers = [], properties = [], comps = [];
  function view(views, Class, id) {
    let v = views[id];
    if (v === undefined) {
      v = views[id] = freeze(new Class(id, made));
    }
    return v;
  }
  function run(f, t, layer, stream, compId, steps, project) {
    if (steps >= 0) {
      meter[0] = steps;
    }
    if (project !== namesOf) {
      namesOf = project;
      compsNamed = [];
      layersNamed = [];
      effectsNamed = [];
      paramsNamed = [];
    }
    forget.test('');
    const l = view(layers, Layer, layer), p = view(properties, Property, stream);
    const k = view(comps, Comp, compId);
    const outer = scope;
    scope = { t: t, l: l, p: p, k: k, varied: false };
    try {
      return plain(f(l, p, k));
    } finally {
      scope = outer;
    }
  }

  const exported = {
    add: add, sub: sub, mul: mul, div: div, length: length, normalize: normalize, dot: dot,
    cross: cross, clamp: clamp, radiansToDegrees: radiansToDegrees,
    degreesToRadians: degreesToRadians, comp: comp
  };
  for (const name in exported) {
    Object.defineProperty(global, name, { value: exported[name], enumerable: false });
  }
  Object.defineProperty(global, 'eval', { value: evaluate });
  Object.defineProperty(global, 'Function', { value: MakeFunction });

  harden([helpers, Property, Shape, Source, Transform, Layer, Comp]);
  // What the engine keeps of this function's: run() and the helpers, and the buffers they share
  // with it (JsEngine::Buffer), whose numbers each side reads without a call for each.
  const kept = {
    run: run, helpers: helpers, meter: meter, numbers: numbers, mapped: mappedTo,
    read: readNumbers, keyTime: keyTime, shape: new Float64Array(64)
  };
  return kept;
});
