// Freezes everything a text can reach, so that what one text does to a built-in, to the global
// object or to a host object cannot change what another text sees or computes. Evaluated once by
// the engine: its value is the function the runtime calls with its own objects when it is ready.
//
// A frozen prototype would make an ordinary assignment such as `o.toString = f` or
// `error.message = m` fail on a text's own objects, because the property they would shadow is
// read-only. So each writable data property of a prototype becomes an accessor: reading gives the
// built-in, assigning gives the object assigned to a property of its own, and assigning to the
// prototype itself is refused.
(function () {
  'use strict';
  const { freeze, getPrototypeOf, getOwnPropertyDescriptor, defineProperty } = Object;
  const ownKeys = Reflect.ownKeys;

  // Objects reachable only through syntax or built-in results.
  function hiddenRoots() {
    const roots = [
      getPrototypeOf(function* () {}),
      getPrototypeOf(async function () {}),
      getPrototypeOf(async function* () {}),
      getPrototypeOf((function* () {})()),
      getPrototypeOf((async function* () {})()),
      getPrototypeOf([][Symbol.iterator]()),
      getPrototypeOf(new Map()[Symbol.iterator]()),
      getPrototypeOf(new Set()[Symbol.iterator]()),
      getPrototypeOf(''[Symbol.iterator]()),
      getPrototypeOf(/x/[Symbol.matchAll]('')),
      getPrototypeOf(Int8Array),
      getOwnPropertyDescriptor(function () { 'use strict'; return arguments; }(), 'callee').get
    ];
    return roots;
  }

  function label(key) {
    return typeof key === 'symbol' ? String(key) : key;
  }

  function shadowable(proto, key, value) {
    const accessor = {
      get() { return value; },
      set(v) {
        if (this === proto) {
          throw new TypeError('cannot replace the built-in ' + label(key) +
                              ': the built-ins are shared by every expression');
        }
        defineProperty(this, key, { value: v, writable: true, enumerable: true, configurable: true });
      }
    };
    return { get: freeze(accessor.get), set: freeze(accessor.set), enumerable: false,
             configurable: false };
  }

  // RegExp's legacy statics (RegExp.$1 and its kin) would be a channel between texts, but this
  // engine makes them not configurable: runtime.js's run() empties them instead.
  return function harden(extraRoots) {
    Reflect.deleteProperty(globalThis, 'WebAssembly');

    const seen = new Set();
    const prototypes = new Set();
    const pending = [globalThis].concat(hiddenRoots(), extraRoots);
    while (pending.length > 0) {
      const object = pending.pop();
      if ((typeof object !== 'object' && typeof object !== 'function') || object === null ||
          seen.has(object)) {
        continue;
      }
      seen.add(object);
      const proto = getPrototypeOf(object);
      if (proto !== null) {
        prototypes.add(proto);
        pending.push(proto);
      }
      for (const key of ownKeys(object)) {
        const d = getOwnPropertyDescriptor(object, key);
        if ('value' in d) {
          pending.push(d.value);
          if (key === 'prototype' && typeof object === 'function' && d.value !== null &&
              typeof d.value === 'object') {
            prototypes.add(d.value);
          }
        } else {
          pending.push(d.get, d.set);
        }
      }
    }
    for (const proto of prototypes) {
      if (proto === globalThis) {
        continue;
      }
      for (const key of ownKeys(proto)) {
        const d = getOwnPropertyDescriptor(proto, key);
        if ('value' in d && d.writable && d.configurable) {
          defineProperty(proto, key, shadowable(proto, key, d.value));
        }
      }
    }
    for (const object of seen) {
      freeze(object);
    }
    for (const proto of prototypes) {
      freeze(proto);
    }
  };
})();
