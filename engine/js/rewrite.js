// Turns one expression text into the source of a function the engine can call: array arithmetic
// becomes calls of the vector-aware operators, the program's completion value becomes the
// function's result, every name the text assigns without declaring stays local to one evaluation,
// and every loop and function body counts a step so that a runaway text can be stopped.
//
// The operators, the step counter and the metered eval and Function are closure variables of the
// compiled function, handed over once by the engine; a text cannot name them, because each of its
// own names that starts with "$" gets the prefix "$u", and it cannot reach them through a scope of
// its own making, because eval is always the metered one and "with" is refused.
//
// The rewrite keeps the text's line breaks and adds none before the text's last line, so a line
// in a runtime error is the text's own line.
//
// It runs in passes over the text's syntax tree: the scan finds the facts of the text's scope
// (which names it writes, reads and declares), the emitter writes each node from the text and
// those facts, and rewrite() puts the function together around what the emitter wrote.
(() => {
  'use strict';

  // The engine's object model (engine/object_model.h), which the engine hands this realm for
  // the time this script loads.
  const MODEL = $objectModel;

  // The helpers runtime.js hands over, in the order the prologue unpacks them; in the output each
  // is the closure variable "$$" followed by its name.
  const HELPER_NAMES = MODEL.helpers;
  const HELPER = Object.fromEntries(HELPER_NAMES.map((name) => [name, '$$' + name]));
  // The compiled function's parameters: the host's objects of one evaluation.
  const LAYER = '$l', PROPERTY = '$p', COMP = '$k';
  // The variable that holds the completion value.
  const COMPLETION = '$c';

  const PROLOGUE = '(function ($$h) { var ' +
                   HELPER_NAMES.map((name) => HELPER[name] + ' = $$h.' + name).join(', ') +
                   '; return function (' + LAYER + ', ' + PROPERTY + ', ' + COMP + ') { ';
  // On a line of its own: the text's last line may end in a line comment.
  const EPILOGUE = '\nreturn ' + COMPLETION + ';\n}; })';

  // What a bare name means inside an expression: the host's objects of this evaluation, and each
  // member of thisProperty, thisLayer and the layer's transform that the object model lets a text
  // name alone. A method is called on its object; taken as a value it is bound to it.
  const BINDINGS = {
    // Read through the runtime, which notes that the evaluation read the time; the time is not an
    // argument of the function, so that `arguments` is no way around that.
    time: '(' + HELPER.time + '())',
    thisLayer: LAYER,
    thisProperty: PROPERTY,
    thisComp: COMP
  };
  // Each method by the object it is called on.
  const METHODS = {};
  for (const [object, on] of [['property', PROPERTY], ['layer', LAYER],
    ['transform', LAYER + '.transform']]) {
    if (!Object.hasOwn(MODEL.objects, object)) {
      throw new Error('the object model has no object ' + object);
    }
    for (const member of MODEL.objects[object]) {
      const name = member.name;
      if (!member.bare) {
        continue;
      }
      if (Object.hasOwn(BINDINGS, name) || Object.hasOwn(METHODS, name)) {
        throw new Error('the object model lets a text name ' + name + ' alone twice');
      }
      if (member.kind === 'method') {
        METHODS[name] = on;
      } else {
        BINDINGS[name] = on + '.' + name;
      }
    }
  }
  // The metered versions the engine supplies: a direct eval of the real one would see the helpers.
  const METERED = { eval: HELPER.eval, Function: HELPER.Function };

  const BINARY = { '+': HELPER.add, '-': HELPER.sub, '*': HELPER.mul, '/': HELPER.div };
  const COMPOUND = { '+=': HELPER.add, '-=': HELPER.sub, '*=': HELPER.mul, '/=': HELPER.div };
  const LOOPS = new Set(['WhileStatement', 'DoWhileStatement', 'ForStatement', 'ForInStatement',
    'ForOfStatement']);
  const FUNCTIONS = new Set(['FunctionDeclaration', 'FunctionExpression',
    'ArrowFunctionExpression']);

  // The deepest a text's syntax tree may be, the program at level 0: a bound on what the parser,
  // the rewrite and the compiler recurse through that holds wherever a text is compiled, where
  // the room left on the stack would differ with the evaluation that asks first.
  const MAX_DEPTH = 1000;
  const TOO_DEEP = 'the text nests more than ' + MAX_DEPTH + ' levels deep; the engine compiles ' +
                   'texts of up to ' + MAX_DEPTH + ' levels';
  const LINE_BREAK = /\r\n|[\n\r\u2028\u2029]/g;
  const SPACE = /\s/;

  const has = (table, key) => Object.hasOwn(table, key);

  // How a variable reference is used: a method's name means something else in each.
  const AS_VALUE = 0, AS_CALLEE = 1, AS_NEW = 2;

  // The host's meaning of a name the text does not make its own, or null.
  function hostName(name, use) {
    if (has(METERED, name)) {
      return METERED[name];
    }
    if (has(BINDINGS, name)) {
      return BINDINGS[name];
    }
    if (has(METHODS, name)) {
      if (use === AS_CALLEE) {
        return METHODS[name] + '.' + name;
      }
      const bound = HELPER.bind + '(' + METHODS[name] + ', "' + name + '")';
      return use === AS_NEW ? '(' + bound + ')' : bound;
    }
    return null;
  }

  // The name a text's own variable has in the output. A variable of its own called eval is renamed
  // too, so that no call in the output can be a direct eval.
  function ownName(name) {
    return name.charAt(0) === '$' || name === 'eval' ? '$u' + name : name;
  }

  function isNode(v) {
    return v !== null && typeof v === 'object' && typeof v.type === 'string';
  }

  // Calls visit(child, field) for each child node, in field order.
  function eachChild(node, visit) {
    for (const field in node) {
      const v = node[field];
      if (v instanceof Array) {
        for (const item of v) {
          if (isNode(item)) {
            visit(item, field);
          }
        }
      } else if (isNode(v)) {
        visit(v, field);
      }
    }
  }

  function byStart(a, b) {
    return a.start - b.start;
  }

  // A node's children in source order; most come in order already, and a program of a million
  // statements should not pay for sorting them.
  function childrenOf(node) {
    const out = [];
    let sorted = true;
    eachChild(node, (child) => {
      sorted = sorted && (out.length === 0 || out[out.length - 1].start <= child.start);
      out.push(child);
    });
    return sorted ? out : out.sort(byStart);
  }

  // Where an identifier is a property or member name, a label or part of new.target, not a
  // variable.
  function isName(parent, field) {
    switch (parent.type) {
      case 'MemberExpression':
        return field === 'property' && !parent.computed;
      case 'Property':
      case 'MethodDefinition':
      case 'PropertyDefinition':
        return field === 'key' && !parent.computed;
      case 'LabeledStatement':
      case 'BreakStatement':
      case 'ContinueStatement':
        return field === 'label';
      case 'MetaProperty':
        return true;
    }
    return false;
  }

  function useOf(parent, field) {
    if (field === 'callee' && parent.type === 'CallExpression') {
      return AS_CALLEE;
    }
    if (field === 'callee' && parent.type === 'NewExpression') {
      return AS_NEW;
    }
    return AS_VALUE;
  }

  function unparenthesized(node) {
    while (node.type === 'ParenthesizedExpression') {
      node = node.expression;
    }
    return node;
  }

  // Calls visit(identifier) for each name a binding or assignment target writes.
  function eachTarget(target, visit) {
    switch (target.type) {
      case 'Identifier':
        visit(target);
        break;
      case 'ParenthesizedExpression':
        eachTarget(target.expression, visit);
        break;
      case 'ObjectPattern':
        for (const p of target.properties) {
          eachTarget(p.type === 'RestElement' ? p.argument : p.value, visit);
        }
        break;
      case 'ArrayPattern':
        for (const element of target.elements) {
          if (element !== null) {
            eachTarget(element, visit);
          }
        }
        break;
      case 'RestElement':
        eachTarget(target.argument, visit);
        break;
      case 'AssignmentPattern':
        eachTarget(target.left, visit);
        break;
    }
  }

  function refuse(src, pos, message) {
    const at = acorn.getLineInfo(src, pos);
    const error = new SyntaxError(message + ' (' + at.line + ':' + at.column + ')');
    error.pos = pos;
    error.loc = at;
    return error;
  }

  // The line breaks of the source between two positions, kept where the rewrite leaves out the
  // text around them.
  function breaks(src, from, to) {
    const found = src.slice(from, to).match(LINE_BREAK);
    return found === null ? '' : found.join('');
  }

  function gap(src, from, to) {
    return breaks(src, from, to) || ' ';
  }

  // The position of the first token at or after pos: past white space and comments.
  function skipTrivia(src, pos) {
    let lineStart = false;
    for (;;) {
      const c = src.charAt(pos);
      if (c === '\n' || c === '\r' || c === '\u2028' || c === '\u2029') {
        lineStart = true;
        pos++;
      } else if (c !== '' && SPACE.test(c)) {
        pos++;
      } else if (src.startsWith('/*', pos)) {
        const end = src.indexOf('*/', pos + 2) + 2;
        lineStart = lineStart || src.slice(pos, end).search(LINE_BREAK) >= 0;
        pos = end;
      } else if (src.startsWith('//', pos) || src.startsWith('<!--', pos) ||
                 (lineStart && src.startsWith('-->', pos))) {
        const next = src.slice(pos).search(LINE_BREAK);
        pos = next < 0 ? src.length : pos + next;
      } else {
        return pos;
      }
    }
  }

  function parse(src) {
    try {
      return acorn.parse(src, { ecmaVersion: 'latest', sourceType: 'script',
                                preserveParens: true });
    } catch (e) {
      // Only a text far deeper than the bound runs the parser out of stack.
      if (e instanceof InternalError && /too much recursion/.test(e.message)) {
        throw new SyntaxError(TOO_DEEP);
      }
      throw e;
    }
  }

  // The Function constructor's source must be the one function it builds, nothing beside it.
  function checkOneFunction(src, program) {
    const only = program.body.length === 1 && program.body[0].type === 'ExpressionStatement'
                   ? program.body[0].expression : null;
    if (only === null || only.type !== 'ParenthesizedExpression' ||
        only.expression.type !== 'FunctionExpression') {
      throw refuse(src, program.body.length > 1 ? program.body[1].start : 0,
                   'the parameters and body do not make one function');
    }
  }

  // The facts of a text's scope. A text has one: a name it declares or writes anywhere, in any
  // function of it, is its own everywhere in it, and every other name is the host's.
  class Scope {
    constructor() {
      this.assigned = new Set();  // names the text writes or declares, as they first appear
      this.read = new Set();  // names the text reads
      this.lexical = new Set();  // let, const and class names of the text's top level
      this.hoisted = new Set();  // function names of the text's top level
      this.strict = false;  // the text's top level says 'use strict'
      this.uses = new Map();  // each identifier that is a variable reference: how it is used
    }
  }

  // Walks the tree once, finding its scope's facts, and refuses what no text may hold.
  class Scan {
    constructor(src) {
      this.src = src;
      this.scope = new Scope();
      this.written = new WeakSet();  // identifiers a declaration or an assignment writes only
      // Bound, for eachTarget.
      this.declare = (id) => {
        this.written.add(id);
        this.scope.assigned.add(id.name);
      };
      this.declareTopLevel = (id) => {
        this.scope.lexical.add(id.name);
      };
    }

    // A compound assignment or an update reads its target as well.
    declareReadToo(target) {
      target = unparenthesized(target);
      if (target.type === 'Identifier') {
        this.scope.assigned.add(target.name);
      }
    }

    visit(node, parent, field, level) {
      if (level > MAX_DEPTH) {
        throw refuse(this.src, node.start, TOO_DEEP);
      }
      const scope = this.scope;
      switch (node.type) {
        case 'Identifier':
          if (!isName(parent, field)) {
            scope.uses.set(node, useOf(parent, field));
            if (!this.written.has(node)) {
              scope.read.add(node.name);
            }
          }
          return;
        case 'WithStatement':
          // Its object's properties would stand in for the helpers inside it.
          throw refuse(this.src, node.start, "'with' is not allowed in an expression");
        case 'VariableDeclaration':
          if (parent.type === 'Program' && node.kind !== 'var') {
            for (const declarator of node.declarations) {
              eachTarget(declarator.id, this.declareTopLevel);
            }
          }
          break;
        case 'VariableDeclarator':
          eachTarget(node.id, this.declare);
          break;
        case 'FunctionDeclaration':
        case 'FunctionExpression':
        case 'ArrowFunctionExpression':
          if (node.id) {
            this.declare(node.id);
            if (parent.type === 'Program' && node.type === 'FunctionDeclaration') {
              scope.hoisted.add(node.id.name);
            }
          }
          for (const param of node.params) {
            eachTarget(param, this.declare);
          }
          break;
        case 'ClassDeclaration':
        case 'ClassExpression':
          if (node.id) {
            this.declare(node.id);
            if (parent.type === 'Program' && node.type === 'ClassDeclaration') {
              this.declareTopLevel(node.id);
            }
          }
          break;
        case 'CatchClause':
          if (node.param) {
            eachTarget(node.param, this.declare);
          }
          break;
        case 'AssignmentExpression':
          if (node.operator === '=') {
            eachTarget(node.left, this.declare);
          } else {
            this.declareReadToo(node.left);
          }
          break;
        case 'UpdateExpression':
          this.declareReadToo(node.argument);
          break;
        case 'ForInStatement':
        case 'ForOfStatement':
          if (node.left.type !== 'VariableDeclaration') {
            eachTarget(node.left, this.declare);
          }
          break;
        case 'ExpressionStatement':
          if (parent.type === 'Program' && node.directive === 'use strict') {
            scope.strict = true;
          }
          break;
      }
      eachChild(node, (child, f) => this.visit(child, node, f, level + 1));
    }
  }

  function scan(src, program) {
    const pass = new Scan(src);
    pass.visit(program, null, null, 0);
    return pass.scope;
  }

  // Writes each node as the text has it, with its children rewritten. `depth` counts the function
  // bodies and static blocks around a node: at 0 a statement's value is the text's completion.
  class Emitter {
    constructor(src, scope) {
      this.src = src;
      this.scope = scope;
      this.temporaries = [];  // the variables compound assignments to members hold their parts in
      this.compounds = 0;
    }

    text(node) {
      return this.src.slice(node.start, node.end);
    }

    emit(node, depth) {
      const op = node.operator;
      switch (node.type) {
        case 'Identifier':
          return this.scope.uses.has(node) ? this.identifier(node) : this.text(node);
        case 'BinaryExpression':
          if (has(BINARY, op)) {
            return BINARY[op] + '(' + this.emit(node.left, depth) + ',' +
                   gap(this.src, node.left.end, node.right.start) +
                   this.emit(node.right, depth) + ')';
          }
          break;
        case 'UnaryExpression': {
          const argument = node.argument;
          if (op === '-' && !(argument.type === 'Literal' && (typeof argument.value === 'number' ||
                                                              argument.bigint !== undefined))) {
            return HELPER.neg + '(' + breaks(this.src, node.start + 1, argument.start) +
                   this.emit(argument, depth) + ')';
          }
          break;
        }
        case 'AssignmentExpression':
          if (has(COMPOUND, op)) {
            return this.compound(node, depth);
          }
          break;
        case 'ExpressionStatement':
          if (depth === 0) {
            return COMPLETION + ' = (' + this.emit(node.expression, depth) + ')' +
                   this.src.slice(node.expression.end, node.end);
          }
          break;
        case 'Property':
          if (node.shorthand) {
            return this.shorthand(node, depth);
          }
          break;
        case 'StaticBlock':
          return this.countedBlock(node, depth + 1, false);
        default:
          if (FUNCTIONS.has(node.type)) {
            return this.func(node, depth + 1);
          }
          if (LOOPS.has(node.type)) {
            return this.splice(node, depth, (kid) =>
              kid === node.body ? '{ ' + HELPER.step + '(); ' + this.emit(kid, depth) + ' }'
                                : null);
          }
      }
      return this.splice(node, depth, null);
    }

    // The node's own text with each child replaced by its rewritten text, or by custom(child)
    // where that is not null.
    splice(node, depth, custom) {
      const src = this.src;
      let out = '';
      let at = node.start;
      for (const kid of childrenOf(node)) {
        const text = custom ? custom(kid) : null;
        out += src.slice(at, kid.start) + (text === null ? this.emit(kid, depth) : text);
        at = kid.end;
      }
      return out + src.slice(at, node.end);
    }

    // A function body or static block that counts a step first; in a function, after the
    // directives, so that they stay directives.
    countedBlock(block, depth, directives) {
      const src = this.src;
      const statements = block.body;
      let first = 0;
      while (directives && first < statements.length &&
             typeof statements[first].directive === 'string') {
        first++;
      }
      let at;
      let step = ' ' + HELPER.step + '();';
      if (first > 0) {
        at = statements[first - 1].end;
        if (src.charAt(at - 1) !== ';') {
          step = ';' + step;
        }
      } else {
        at = (block.type === 'StaticBlock' ? skipTrivia(src, block.start + 'static'.length)
                                           : block.start) + 1;
      }
      let out = src.slice(block.start, at) + step;
      for (let i = first; i < statements.length; i++) {
        out += src.slice(at, statements[i].start) + this.emit(statements[i], depth);
        at = statements[i].end;
      }
      return out + src.slice(at, block.end);
    }

    func(node, depth) {
      return this.splice(node, depth, (kid) => {
        if (kid !== node.body) {
          return null;
        }
        if (kid.type !== 'BlockStatement') {
          return '{ ' + HELPER.step + '(); return (' + this.emit(kid, depth) + '); }';
        }
        return this.countedBlock(kid, depth, true);
      });
    }

    // x op= R keeps JavaScript's order: the target's object and key, then the old value, then R.
    // Each such assignment has temporaries of its own number: R may hold another one.
    compound(node, depth) {
      const src = this.src;
      const f = COMPOUND[node.operator];
      const left = unparenthesized(node.left);
      const right = node.right;
      if (left.type === 'Identifier') {
        const name = this.emit(left, depth);
        return '(' + breaks(src, node.start, left.start) + name + ' = ' + f + '(' + name + ',' +
               gap(src, left.end, right.start) + this.emit(right, depth) + '))';
      }
      const object = left.object;
      const n = object.type === 'Super' && !left.computed ? 0 : ++this.compounds;
      const key = left.property;
      let out = '(' + breaks(src, node.start, object.start);
      let before = '';  // between the last temporary and the assignment itself
      let target = 'super';
      if (object.type !== 'Super') {
        target = '$$o' + n;
        this.temporaries.push(target);
        out += target + ' = ' + this.emit(object, depth) + ',';
        before = left.computed ? gap(src, object.end, key.start) : ' ';
      } else if (left.computed) {
        before = breaks(src, object.end, key.start);
      }
      if (left.computed) {
        const k = '$$k' + n;
        this.temporaries.push(k);
        out += before + k + ' = ' + this.emit(key, depth) + ',';
        before = ' ';
        target += '[' + k + ']';
      } else {
        target += '.' + this.text(key);
      }
      return out + before + target + ' = ' + f + '(' + target + ',' +
             gap(src, left.computed ? key.end : object.end, right.start) +
             this.emit(right, depth) + '))';
    }

    identifier(node) {
      const name = node.name;
      if (!this.scope.assigned.has(name)) {
        const host = hostName(name, this.scope.uses.get(node));
        if (host !== null) {
          return host;
        }
      }
      const own = ownName(name);
      return own === name ? this.text(node) : own;
    }

    // { x } keeps its key where x is renamed or stands for a host name. A shorthand __proto__
    // is neither, so it stays a shorthand: written out as __proto__: x it would set the prototype.
    shorthand(node, depth) {
      const id = node.value.type === 'AssignmentPattern' ? node.value.left : node.value;
      const value = this.emit(node.value, depth);
      return this.emit(id, depth) === this.text(id) ? value : this.text(node.key) + ': ' + value;
    }
  }

  // A hashbang, and a --> before the first line break, are comments only at the start of the
  // source; in the output the head comes first.
  function headCommentKept(src, body) {
    const start = skipTrivia(src, 0);
    if (src.startsWith('#!')) {
      return '//' + body.slice(2);
    }
    if (src.startsWith('-->', start)) {
      return body.slice(0, start) + '///' + body.slice(start + 3);
    }
    return body;
  }

  // The function's variables: the completion, the text's own names, the temporaries. Host names
  // the text also declares or writes start as the host's object, then are its own; a function of
  // the top level is the text's from the start.
  function variables(scope, temporaries) {
    const names = [COMPLETION];
    for (const name of scope.assigned) {
      if (!scope.lexical.has(name)) {
        const host = scope.read.has(name) && !scope.hoisted.has(name)
                       ? hostName(name, AS_VALUE) : null;
        names.push(ownName(name) + (host === null ? '' : ' = ' + host));
      }
    }
    return names.concat(temporaries);
  }

  function rewrite(src, mode) {
    if (mode !== undefined && mode !== 'eval' && mode !== 'function') {
      throw new TypeError('$rewrite: unknown mode ' + String(mode));
    }
    const program = parse(src);
    if (mode === 'function') {
      checkOneFunction(src, program);
    }
    const scope = scan(src, program);
    const emitter = new Emitter(src, scope);
    const body = headCommentKept(src, emitter.emit(program, 0));
    // The text's own 'use strict' is no directive where the rewrite puts it; this one is.
    return PROLOGUE + (scope.strict ? "'use strict'; " : '') + 'var ' +
           variables(scope, emitter.temporaries).join(', ') + '; ' + body + EPILOGUE;
  }

  // The engine finds the rewrite on its realm's global object.
  globalThis.$rewrite = rewrite;
})();
