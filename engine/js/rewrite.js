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
var $rewrite = (function () {
  'use strict';
  var BINARY = { '+': '$$add', '-': '$$sub', '*': '$$mul', '/': '$$div' };
  var COMPOUND = { '+=': '$$add', '-=': '$$sub', '*=': '$$mul', '/=': '$$div' };
  var LOOPS = {
    WhileStatement: 1,
    DoWhileStatement: 1,
    ForStatement: 1,
    ForInStatement: 1,
    ForOfStatement: 1
  };
  var FUNCTIONS = { FunctionDeclaration: 1, FunctionExpression: 1, ArrowFunctionExpression: 1 };
  // The deepest a text's syntax tree may be, the program at level 0: a bound on what the parser,
  // the rewrite and the compiler recurse through that holds wherever a text is compiled, where
  // the room left on the stack would differ with the evaluation that asks first.
  var MAX_DEPTH = 1000;
  var TOO_DEEP = 'the text nests more than ' + MAX_DEPTH + ' levels deep; the engine compiles ' +
                 'texts of up to ' + MAX_DEPTH + ' levels';
  var LINE_BREAK = /\r\n|[\n\r\u2028\u2029]/g;
  var SPACE = /\s/;

  // The engine's object model (engine/object_model.h), which the engine hands this realm for
  // the time this script loads.
  var MODEL = $objectModel;

  var PROLOGUE = '(function ($$h) { var ' + MODEL.helpers.map(function (name) {
    return '$$' + name + ' = $$h.' + name;
  }).join(', ') + '; return function ($l, $p, $k) { ';
  // On a line of its own: the text's last line may end in a line comment.
  var EPILOGUE = '\nreturn $c;\n}; })';

  // What a bare name means inside an expression: the host's objects of this evaluation, and each
  // member of thisProperty, thisLayer and the layer's transform that the object model lets a text
  // name alone. A method is called on its object; taken as a value it is bound to it.
  var BINDINGS = {
    // Read through the runtime, which notes that the evaluation read the time; the time is not an
    // argument of the function, so that `arguments` is no way around that.
    time: '($$time())',
    thisLayer: '$l',
    thisProperty: '$p',
    thisComp: '$k'
  };
  var METHODS = {};
  [['property', '$p'], ['layer', '$l'], ['transform', '$l.transform']].forEach(function (on) {
    if (!MODEL.objects.hasOwnProperty(on[0])) {
      throw new Error('the object model has no object ' + on[0]);
    }
    MODEL.objects[on[0]].forEach(function (member) {
      var name = member.name;
      if (!member.bare) {
        return;
      }
      if (BINDINGS.hasOwnProperty(name) || METHODS.hasOwnProperty(name)) {
        throw new Error('the object model lets a text name ' + name + ' alone twice');
      }
      if (member.kind === 'method') {
        METHODS[name] = on[1];
      } else {
        BINDINGS[name] = on[1] + '.' + name;
      }
    });
  });
  // The metered versions the engine supplies: a direct eval of the real one would see the helpers.
  var METERED = { eval: '$$eval', Function: '$$Function' };

  function hostName(name, asCallee, asNew) {
    if (METERED.hasOwnProperty(name)) {
      return METERED[name];
    }
    if (BINDINGS.hasOwnProperty(name)) {
      return BINDINGS[name];
    }
    if (METHODS.hasOwnProperty(name)) {
      if (asCallee) {
        return METHODS[name] + '.' + name;
      }
      var bound = '$$bind(' + METHODS[name] + ', "' + name + '")';
      return asNew ? '(' + bound + ')' : bound;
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
    for (var k in node) {
      var v = node[k];
      if (v instanceof Array) {
        for (var i = 0; i < v.length; i++) {
          if (isNode(v[i])) {
            visit(v[i], k);
          }
        }
      } else if (isNode(v)) {
        visit(v, k);
      }
    }
  }

  function byStart(a, b) {
    return a.start - b.start;
  }

  // A node's children in source order; most come in order already, and a program of a million
  // statements should not pay for sorting them.
  function childrenOf(node) {
    var out = [];
    var sorted = true;
    eachChild(node, function (child) {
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
        for (var i = 0; i < target.properties.length; i++) {
          var p = target.properties[i];
          eachTarget(p.type === 'RestElement' ? p.argument : p.value, visit);
        }
        break;
      case 'ArrayPattern':
        for (var j = 0; j < target.elements.length; j++) {
          if (target.elements[j] !== null) {
            eachTarget(target.elements[j], visit);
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
    var at = acorn.getLineInfo(src, pos);
    var error = new SyntaxError(message + ' (' + at.line + ':' + at.column + ')');
    error.pos = pos;
    error.loc = at;
    return error;
  }

  function rewrite(src, mode) {
    if (mode !== undefined && mode !== 'eval' && mode !== 'function') {
      throw new TypeError('$rewrite: unknown mode ' + String(mode));
    }
    var program;
    try {
      program = acorn.parse(src, { ecmaVersion: 'latest', sourceType: 'script',
                                   preserveParens: true });
    } catch (e) {
      // Only a text far deeper than the bound runs the parser out of stack.
      if (e instanceof InternalError && /too much recursion/.test(e.message)) {
        throw new SyntaxError(TOO_DEEP);
      }
      throw e;
    }
    // The Function constructor's source must be the one function it builds, nothing beside it.
    if (mode === 'function') {
      var only = program.body.length === 1 && program.body[0].type === 'ExpressionStatement'
                   ? program.body[0].expression : null;
      if (only === null || only.type !== 'ParenthesizedExpression' ||
          only.expression.type !== 'FunctionExpression') {
        throw refuse(src, program.body.length > 1 ? program.body[1].start : 0,
                     'the parameters and body do not make one function');
      }
    }
    var assigned = Object.create(null);  // names the text writes or declares: variables of its own
    var order = [];
    var read = Object.create(null);
    var lexical = Object.create(null);  // let, const and class names of the text's top level
    var hoisted = Object.create(null);  // function names of the text's top level
    var temporaries = [];
    var compounds = 0;
    var strict = false;

    function declare(id) {
      id.$write = true;
      if (!(id.name in assigned)) {
        assigned[id.name] = true;
        order.push(id.name);
      }
    }

    // A compound assignment or an update reads its target as well.
    function declareReadToo(target) {
      target = unparenthesized(target);
      if (target.type === 'Identifier') {
        declare(target);
        target.$write = false;
      }
    }

    function declareTopLevel(id) {
      lexical[id.name] = true;
    }

    // Marks variable references, and collects the names written and the names read.
    function scan(node, parent, field, level) {
      if (level > MAX_DEPTH) {
        throw refuse(src, node.start, TOO_DEEP);
      }
      switch (node.type) {
        case 'Identifier':
          if (!isName(parent, field)) {
            node.$reference = true;
            node.$callee = parent.type === 'CallExpression' && field === 'callee';
            node.$new = parent.type === 'NewExpression' && field === 'callee';
            if (!node.$write) {
              read[node.name] = true;
            }
          }
          return;
        case 'WithStatement':
          // Its object's properties would stand in for the helpers inside it.
          throw refuse(src, node.start, "'with' is not allowed in an expression");
        case 'VariableDeclaration':
          if (parent.type === 'Program' && node.kind !== 'var') {
            for (var d = 0; d < node.declarations.length; d++) {
              eachTarget(node.declarations[d].id, declareTopLevel);
            }
          }
          break;
        case 'VariableDeclarator':
          eachTarget(node.id, declare);
          break;
        case 'FunctionDeclaration':
        case 'FunctionExpression':
        case 'ArrowFunctionExpression':
          if (node.id) {
            declare(node.id);
            if (parent.type === 'Program' && node.type === 'FunctionDeclaration') {
              hoisted[node.id.name] = true;
            }
          }
          for (var p = 0; p < node.params.length; p++) {
            eachTarget(node.params[p], declare);
          }
          break;
        case 'ClassDeclaration':
        case 'ClassExpression':
          if (node.id) {
            declare(node.id);
            if (parent.type === 'Program' && node.type === 'ClassDeclaration') {
              declareTopLevel(node.id);
            }
          }
          break;
        case 'CatchClause':
          if (node.param) {
            eachTarget(node.param, declare);
          }
          break;
        case 'AssignmentExpression':
          if (node.operator === '=') {
            eachTarget(node.left, declare);
          } else {
            declareReadToo(node.left);
          }
          break;
        case 'UpdateExpression':
          declareReadToo(node.argument);
          break;
        case 'ForInStatement':
        case 'ForOfStatement':
          if (node.left.type !== 'VariableDeclaration') {
            eachTarget(node.left, declare);
          }
          break;
        case 'ExpressionStatement':
          if (parent.type === 'Program' && node.directive === 'use strict') {
            strict = true;
          }
          break;
      }
      eachChild(node, function (child, f) { scan(child, node, f, level + 1); });
    }

    // The line breaks of the source between two positions, kept where the rewrite leaves out the
    // text around them.
    function breaks(from, to) {
      var found = src.slice(from, to).match(LINE_BREAK);
      return found === null ? '' : found.join('');
    }

    function gap(from, to) {
      return breaks(from, to) || ' ';
    }

    // The position of the first token at or after pos: past white space and comments.
    function skipTrivia(pos) {
      var lineStart = false;
      for (;;) {
        var c = src.charAt(pos);
        if (c === '\n' || c === '\r' || c === '\u2028' || c === '\u2029') {
          lineStart = true;
          pos++;
        } else if (c !== '' && SPACE.test(c)) {
          pos++;
        } else if (src.startsWith('/*', pos)) {
          var end = src.indexOf('*/', pos + 2) + 2;
          lineStart = lineStart || src.slice(pos, end).search(LINE_BREAK) >= 0;
          pos = end;
        } else if (src.startsWith('//', pos) || src.startsWith('<!--', pos) ||
                   (lineStart && src.startsWith('-->', pos))) {
          var next = src.slice(pos).search(LINE_BREAK);
          pos = next < 0 ? src.length : pos + next;
        } else {
          return pos;
        }
      }
    }

    // The node's own text with each child replaced by its rewritten text, or by custom(child)
    // where that is not null.
    function splice(node, depth, custom) {
      var kids = childrenOf(node);
      var out = '';
      var at = node.start;
      for (var i = 0; i < kids.length; i++) {
        var kid = kids[i];
        var text = custom ? custom(kid) : null;
        out += src.slice(at, kid.start) + (text === null ? emit(kid, depth) : text);
        at = kid.end;
      }
      return out + src.slice(at, node.end);
    }

    // A function body or static block that counts a step first; in a function, after the
    // directives, so that they stay directives.
    function countedBlock(block, depth, directives) {
      var statements = block.body;
      var first = 0;
      while (directives && first < statements.length &&
             typeof statements[first].directive === 'string') {
        first++;
      }
      var at;
      var step = ' $$step();';
      if (first > 0) {
        at = statements[first - 1].end;
        if (src.charAt(at - 1) !== ';') {
          step = ';' + step;
        }
      } else {
        at = (block.type === 'StaticBlock' ? skipTrivia(block.start + 'static'.length)
                                           : block.start) + 1;
      }
      var out = src.slice(block.start, at) + step;
      for (var i = first; i < statements.length; i++) {
        out += src.slice(at, statements[i].start) + emit(statements[i], depth);
        at = statements[i].end;
      }
      return out + src.slice(at, block.end);
    }

    function emitFunction(node, depth) {
      return splice(node, depth, function (kid) {
        if (kid !== node.body) {
          return null;
        }
        if (kid.type !== 'BlockStatement') {
          return '{ $$step(); return (' + emit(kid, depth) + '); }';
        }
        return countedBlock(kid, depth, true);
      });
    }

    // x op= R keeps JavaScript's order: the target's object and key, then the old value, then R.
    // Each such assignment has temporaries of its own number: R may hold another one.
    function emitCompound(node, depth) {
      var f = COMPOUND[node.operator];
      var left = unparenthesized(node.left);
      var right = node.right;
      if (left.type === 'Identifier') {
        var name = emit(left, depth);
        return '(' + breaks(node.start, left.start) + name + ' = ' + f + '(' + name + ',' +
               gap(left.end, right.start) + emit(right, depth) + '))';
      }
      var object = left.object;
      var n = object.type === 'Super' && !left.computed ? 0 : ++compounds;
      var key = left.property;
      var out = '(' + breaks(node.start, object.start);
      var before = '';  // between the last temporary and the assignment itself
      var target = 'super';
      if (object.type !== 'Super') {
        target = '$$o' + n;
        temporaries.push(target);
        out += target + ' = ' + emit(object, depth) + ',';
        before = left.computed ? gap(object.end, key.start) : ' ';
      } else if (left.computed) {
        before = breaks(object.end, key.start);
      }
      if (left.computed) {
        var k = '$$k' + n;
        temporaries.push(k);
        out += before + k + ' = ' + emit(key, depth) + ',';
        before = ' ';
        target += '[' + k + ']';
      } else {
        target += '.' + src.slice(key.start, key.end);
      }
      return out + before + target + ' = ' + f + '(' + target + ',' +
             gap(left.computed ? key.end : object.end, right.start) + emit(right, depth) + '))';
    }

    function emitIdentifier(node) {
      var name = node.name;
      if (!(name in assigned)) {
        var host = hostName(name, node.$callee, node.$new);
        if (host !== null) {
          return host;
        }
      }
      var own = ownName(name);
      return own === name ? src.slice(node.start, node.end) : own;
    }

    // { x } keeps its key where x is renamed or stands for a host name. A shorthand __proto__
    // is neither, so it stays a shorthand: written out as __proto__: x it would set the prototype.
    function emitShorthand(node, depth) {
      var id = node.value.type === 'AssignmentPattern' ? node.value.left : node.value;
      var value = emit(node.value, depth);
      return emit(id, depth) === src.slice(id.start, id.end)
               ? value : src.slice(node.key.start, node.key.end) + ': ' + value;
    }

    function emit(node, depth) {
      var op = node.operator;
      switch (node.type) {
        case 'Identifier':
          return node.$reference ? emitIdentifier(node) : src.slice(node.start, node.end);
        case 'BinaryExpression':
          if (BINARY.hasOwnProperty(op)) {
            return BINARY[op] + '(' + emit(node.left, depth) + ',' +
                   gap(node.left.end, node.right.start) + emit(node.right, depth) + ')';
          }
          break;
        case 'UnaryExpression':
          var argument = node.argument;
          if (op === '-' && !(argument.type === 'Literal' && (typeof argument.value === 'number' ||
                                                              argument.bigint !== undefined))) {
            return '$$neg(' + breaks(node.start + 1, argument.start) + emit(argument, depth) + ')';
          }
          break;
        case 'AssignmentExpression':
          if (COMPOUND.hasOwnProperty(op)) {
            return emitCompound(node, depth);
          }
          break;
        case 'ExpressionStatement':
          if (depth === 0) {
            return '$c = (' + emit(node.expression, depth) + ')' +
                   src.slice(node.expression.end, node.end);
          }
          break;
        case 'Property':
          if (node.shorthand) {
            return emitShorthand(node, depth);
          }
          break;
        case 'StaticBlock':
          return countedBlock(node, depth + 1, false);
        default:
          if (FUNCTIONS.hasOwnProperty(node.type)) {
            return emitFunction(node, depth + 1);
          }
          if (LOOPS.hasOwnProperty(node.type)) {
            return splice(node, depth, function (kid) {
              return kid === node.body ? '{ $$step(); ' + emit(kid, depth) + ' }' : null;
            });
          }
      }
      return splice(node, depth);
    }

    scan(program, null, null, 0);
    var body = emit(program, 0);
    // A hashbang, and a --> before the first line break, are comments only at the start of the
    // source; in the output the head comes first.
    var start = skipTrivia(0);
    if (src.startsWith('#!')) {
      body = '//' + body.slice(2);
    } else if (src.startsWith('-->', start)) {
      body = body.slice(0, start) + '///' + body.slice(start + 3);
    }
    // Host names the text also declares or writes start as the host's object, then are its own;
    // a function of the top level is the text's from the start.
    var head = ['$c'];
    for (var i = 0; i < order.length; i++) {
      var name = order[i];
      if (!(name in lexical)) {
        var host = name in read && !(name in hoisted) ? hostName(name, false, false) : null;
        head.push(ownName(name) + (host === null ? '' : ' = ' + host));
      }
    }
    head = head.concat(temporaries);
    // The text's own 'use strict' is no directive where the rewrite puts it; this one is.
    return PROLOGUE + (strict ? "'use strict'; " : '') + 'var ' + head.join(', ') + '; ' + body +
           EPILOGUE;
  }

  return rewrite;
})();
