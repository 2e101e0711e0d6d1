// The host's expression objects and functions over the engine's natives ($N). Property, layer,
// composition and effect objects are small views holding a host id; every value is fetched when
// asked for, so a text pays only for what it reads.
var $E = (function (N, global$) {
  'use strict';
  // The operators are natives (vector_ops.cpp), installed before this script runs.
  var $add = global$.$add, $sub = global$.$sub, $mul = global$.$mul, $div = global$.$div;

  function Shape(closed, vertices, inTangents, outTangents) {
    this.closed = closed;
    this.vertices = vertices;
    this.$in = inTangents;
    this.$out = outTangents;
  }
  Shape.prototype.points = function () { return this.vertices; };
  Shape.prototype.inTangents = function () { return this.$in; };
  Shape.prototype.outTangents = function () { return this.$out; };
  Shape.prototype.isClosed = function () { return this.closed; };

  function fromNative(v) {
    if (v !== null && typeof v === 'object' && v.$shape === true) {
      return new Shape(v.closed, v.vertices, v.inTangents, v.outTangents);
    }
    return v;
  }

  function Property(h) {
    this.$h = h;
  }
  Property.prototype = {
    get value() { return fromNative(N.value(this.$h)); },
    valueAtTime: function (t) { return fromNative(N.value(this.$h, $num(t, 'valueAtTime'))); },
    get numKeys() { return N.numKeys(this.$h); },
    key: function (i) {
      var k = N.key(this.$h, $num(i, 'key'));
      return { time: k.time, value: fromNative(k.value), index: i };
    },
    get propertyIndex() { return N.streamInfo(this.$h, 'propertyIndex'); },
    get name() { return N.streamInfo(this.$h, 'name'); },
    valueOf: function () { return this.value; },
    toString: function () { return String(this.value); }
  };
  // A property stands for its value also where it is indexed like an array.
  function elementGetter(i) {
    return function () { return this.value[i]; };
  }
  for (var i = 0; i < 4; i++) {
    Object.defineProperty(Property.prototype, i, { get: elementGetter(i) });
  }
  Object.defineProperty(Property.prototype, 'length', {
    get: function () { var v = this.value; return v instanceof Array ? v.length : undefined; }
  });

  function $v(x) {
    return x instanceof Property ? x.value : x;
  }

  function $num(x, what) {
    x = $v(x);
    if (typeof x !== 'number') {
      throw new TypeError(what + ': expected a number');
    }
    return x;
  }

  function $vec(x, what) {
    x = $v(x);
    if (!(x instanceof Array)) {
      throw new TypeError(what + ': expected an array');
    }
    return x;
  }

  function $assign(f, object, key, right) {
    object[key] = f(object[key], right);
    return object[key];
  }

  function $bind(object, method) {
    return function () { return object[method].apply(object, arguments); };
  }

  function length(a, b) {
    var v = b === undefined ? $v(a) : $sub(a, b);
    if (typeof v === 'number') {
      return Math.abs(v);
    }
    v = $vec(v, 'length');
    var sum = 0;
    for (var i = 0; i < v.length; i++) {
      var x = $v(v[i]);
      sum += x * x;
    }
    return Math.sqrt(sum);
  }

  function normalize(v) {
    return $div(v, length(v));
  }

  function dot(a, b) {
    a = $vec(a, 'dot');
    b = $vec(b, 'dot');
    var n = Math.max(a.length, b.length), sum = 0;
    for (var i = 0; i < n; i++) {
      sum += (i < a.length ? $v(a[i]) : 0) * (i < b.length ? $v(b[i]) : 0);
    }
    return sum;
  }

  function cross(a, b) {
    a = $vec(a, 'cross');
    b = $vec(b, 'cross');
    var ax = $v(a[0]), ay = $v(a[1]), az = a.length > 2 ? $v(a[2]) : 0;
    var bx = $v(b[0]), by = $v(b[1]), bz = b.length > 2 ? $v(b[2]) : 0;
    return [ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx];
  }

  function clamp1(x, lo, hi) {
    return Math.min(Math.max(x, lo), hi);
  }

  function clamp(v, lo, hi) {
    v = $v(v);
    lo = $v(lo);
    hi = $v(hi);
    if (!(v instanceof Array)) {
      return clamp1(v, $num(lo, 'clamp'), $num(hi, 'clamp'));
    }
    var out = new Array(v.length);
    for (var i = 0; i < v.length; i++) {
      out[i] = clamp1($v(v[i]), lo instanceof Array ? lo[i] : lo, hi instanceof Array ? hi[i] : hi);
    }
    return out;
  }

  function radiansToDegrees(r) { return $mul(r, 180 / Math.PI); }
  function degreesToRadians(d) { return $mul(d, Math.PI / 180); }

  // An effect is called with a property's name or index; one function per effect, kept.
  var effects = {};
  function Effect(id) {
    var effect = effects[id];
    if (effect === undefined) {
      effect = function (p) { return new Property(N.param(id, $v(p))); };
      effects[id] = effect;
    }
    return effect;
  }

  function Source(u) { this.$u = u; }
  Source.prototype = {
    get name() { return N.source(this.$u, 'name'); },
    get width() { return N.source(this.$u, 'width'); },
    get height() { return N.source(this.$u, 'height'); },
    get pixelAspect() { return N.source(this.$u, 'pixelAspect'); },
    get duration() { return N.source(this.$u, 'duration'); }
  };

  function Transform(u) { this.$u = u; }
  function transformProperty(key) {
    return { get: function () { return new Property(N.layerStream(this.$u, key)); } };
  }
  Object.defineProperties(Transform.prototype, {
    anchorPoint: transformProperty('anchorPoint'),
    position: transformProperty('position'),
    scale: transformProperty('scale'),
    orientation: transformProperty('orientation'),
    xRotation: transformProperty('rotationX'),
    yRotation: transformProperty('rotationY'),
    zRotation: transformProperty('rotationZ'),
    rotation: transformProperty('rotationZ'),
    opacity: transformProperty('opacity')
  });

  function point(p, what) {
    p = $vec(p, what);
    return [$v(p[0]), $v(p[1]), p.length > 2 ? $v(p[2]) : 0];
  }

  function when(t) {
    return t === undefined ? undefined : $num(t, 'time');
  }

  var TO_WORLD = 0, FROM_WORLD = 1, TO_WORLD_VEC = 2, FROM_WORLD_VEC = 3;

  function Layer(u) { this.$u = u; }
  Layer.prototype = {
    get index() { return N.layer(this.$u, 'index'); },
    get name() { return N.layer(this.$u, 'name'); },
    get width() { return N.layer(this.$u, 'width'); },
    get height() { return N.layer(this.$u, 'height'); },
    get startTime() { return N.layer(this.$u, 'startTime'); },
    get inPoint() { return N.layer(this.$u, 'inPoint'); },
    get outPoint() { return N.layer(this.$u, 'outPoint'); },
    get hasParent() { return N.layer(this.$u, 'parent') !== 0; },
    get parent() {
      var p = N.layer(this.$u, 'parent');
      if (p === 0) {
        throw new Error('layer "' + this.name + '" has no parent');
      }
      return new Layer(p);
    },
    get source() { return new Source(this.$u); },
    get transform() { return new Transform(this.$u); },
    get anchorPoint() { return this.transform.anchorPoint; },
    get position() { return this.transform.position; },
    get scale() { return this.transform.scale; },
    effect: function (e) { return Effect(N.effect(this.$u, $v(e))); },
    mask: function (m) { return { maskPath: new Property(N.mask(this.$u, $v(m))) }; },
    toWorld: function (p, t) { return N.xform(this.$u, TO_WORLD, point(p, 'toWorld'), when(t)); },
    toComp: function (p, t) { return N.xform(this.$u, TO_WORLD, point(p, 'toComp'), when(t)); },
    fromWorld: function (p, t) {
      return N.xform(this.$u, FROM_WORLD, point(p, 'fromWorld'), when(t));
    },
    fromComp: function (p, t) {
      return N.xform(this.$u, FROM_WORLD, point(p, 'fromComp'), when(t));
    },
    toWorldVec: function (p, t) {
      return N.xform(this.$u, TO_WORLD_VEC, point(p, 'toWorldVec'), when(t));
    },
    fromWorldVec: function (p, t) {
      return N.xform(this.$u, FROM_WORLD_VEC, point(p, 'fromWorldVec'), when(t));
    }
  };

  function Comp(c) { this.$c = c; }
  Comp.prototype = {
    layer: function (x) { return new Layer(N.compLayer(this.$c, $v(x))); },
    get name() { return N.comp(this.$c, 'name'); },
    get width() { return N.comp(this.$c, 'width'); },
    get height() { return N.comp(this.$c, 'height'); },
    get pixelAspect() { return N.comp(this.$c, 'pixelAspect'); },
    get duration() { return N.comp(this.$c, 'duration'); },
    get frameDuration() { return N.comp(this.$c, 'frameDuration'); },
    get numLayers() { return N.comp(this.$c, 'numLayers'); }
  };

  function comp(name) {
    return new Comp(N.compNamed(String($v(name))));
  }

  var global = new Function('return this')();
  var exported = {
    $assign: $assign, $bind: $bind, add: $add, sub: $sub, mul: $mul, div: $div,
    length: length, normalize: normalize, dot: dot, cross: cross, clamp: clamp,
    radiansToDegrees: radiansToDegrees, degreesToRadians: degreesToRadians, comp: comp
  };
  for (var name in exported) {
    global[name] = exported[name];
  }

  // The step budget of the evaluation running now; the engine sets it before each run.
  var budget = { left: 0, limit: 0 };
  global.$step = function () {
    if (--budget.left < 0) {
      N.stopped();
      throw new RangeError('stopped after ' + budget.limit + ' steps');
    }
  };

  // Runs a compiled text for one property and hands back plain data: a number, an array of
  // numbers, a shape marked $shape, or anything else for the engine to refuse.
  function run(f, time, layer, stream, compId, steps) {
    var outer = budget.left, outerLimit = budget.limit;
    budget.left = steps;
    budget.limit = steps;
    try {
      var r = $v(f(time, new Layer(layer), new Property(stream), new Comp(compId)));
      if (r instanceof Array) {
        r = r.slice();
        for (var i = 0; i < r.length; i++) {
          r[i] = $v(r[i]);
        }
      } else if (r instanceof Shape) {
        r = { $shape: true, closed: r.closed, vertices: r.vertices, inTangents: r.$in,
              outTangents: r.$out };
      }
      return r;
    } finally {
      budget.left = outer;
      budget.limit = outerLimit;
    }
  }

  return { run: run, Shape: Shape };
})($N, this);
