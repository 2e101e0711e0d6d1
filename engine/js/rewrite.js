// Turns one expression text into the source of a function the engine can call: array arithmetic
// becomes calls of the vector-aware operators, the program's completion value becomes the function's
// result, every name the text assigns without declaring stays local to one evaluation, and every
// loop and function body counts a step so that a runaway text can be stopped.
var $rewrite = (function () {
  'use strict';
  var BINARY = { '+': '$add', '-': '$sub', '*': '$mul', '/': '$div' };
  var COMPOUND = { '+=': '$add', '-=': '$sub', '*=': '$mul', '/=': '$div' };
  var LOOPS = { WhileStatement: 1, DoWhileStatement: 1, ForStatement: 1, ForInStatement: 1 };
  var FUNCTIONS = { FunctionDeclaration: 1, FunctionExpression: 1 };

  // What a bare name means inside an expression: the host's objects of this evaluation. A method
  // is called on its object; taken as a value it is bound to it.
  var BINDINGS = {
    time: '$t',
    thisLayer: '$l',
    thisProperty: '$p',
    thisComp: '$k',
    value: '$p.value',
    numKeys: '$p.numKeys',
    index: '$l.index',
    name: '$l.name',
    width: '$l.width',
    height: '$l.height',
    source: '$l.source',
    transform: '$l.transform',
    hasParent: '$l.hasParent',
    parent: '$l.parent',
    startTime: '$l.startTime',
    inPoint: '$l.inPoint',
    outPoint: '$l.outPoint',
    anchorPoint: '$l.anchorPoint',
    position: '$l.position',
    scale: '$l.scale',
    orientation: '$l.transform.orientation',
    rotation: '$l.transform.rotation',
    xRotation: '$l.transform.xRotation',
    yRotation: '$l.transform.yRotation',
    zRotation: '$l.transform.zRotation',
    opacity: '$l.transform.opacity'
  };
  var METHODS = {
    key: '$p',
    valueAtTime: '$p',
    effect: '$l',
    mask: '$l',
    toWorld: '$l',
    toComp: '$l',
    fromWorld: '$l',
    fromComp: '$l',
    toWorldVec: '$l',
    fromWorldVec: '$l'
  };

  function hostName(name, asCallee) {
    if (BINDINGS.hasOwnProperty(name)) {
      return BINDINGS[name];
    }
    if (METHODS.hasOwnProperty(name)) {
      return asCallee ? METHODS[name] + '.' + name : '$bind(' + METHODS[name] + ', "' + name + '")';
    }
    return null;
  }

  function isNode(v) {
    return v !== null && typeof v === 'object' && typeof v.type === 'string';
  }

  // Calls visit(child, field) for each child node, in field order.
  function eachChild(node, visit) {
    for (var k in node) {
      if (k === 'type' || k === 'start' || k === 'end') {
        continue;
      }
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

  function childrenOf(node) {
    var out = [];
    eachChild(node, function (child) { out.push(child); });
    out.sort(function (a, b) { return a.start - b.start; });
    return out;
  }

  function rewrite(src) {
    var program = acorn.parse(src, { ecmaVersion: 5, sourceType: 'script' });
    var assigned = {};  // names the text writes or declares: they keep a variable of their own
    var used = {};

    // Names read or written as variables, and those written, anywhere in the text.
    function scan(node, parent, field) {
      if (node.type === 'Identifier') {
        var asProperty = parent && ((parent.type === 'MemberExpression' && field === 'property' &&
                                     !parent.computed) ||
                                    (parent.type === 'Property' && field === 'key') ||
                                    field === 'label');
        if (!asProperty) {
          used[node.name] = true;
          node.$reference = true;
          node.$callee = parent.type === 'CallExpression' && field === 'callee';
        }
        return;
      }
      if (node.type === 'VariableDeclarator' && node.id.type === 'Identifier') {
        assigned[node.id.name] = true;
      } else if (FUNCTIONS.hasOwnProperty(node.type)) {
        if (node.id) {
          assigned[node.id.name] = true;
        }
        for (var p = 0; p < node.params.length; p++) {
          assigned[node.params[p].name] = true;
        }
      } else if (node.type === 'CatchClause' && node.param.type === 'Identifier') {
        assigned[node.param.name] = true;
      }
      if (node.type === 'AssignmentExpression' && node.left.type === 'Identifier') {
        assigned[node.left.name] = true;
      } else if (node.type === 'UpdateExpression' && node.argument.type === 'Identifier') {
        assigned[node.argument.name] = true;
      } else if (node.type === 'ForInStatement' && node.left.type === 'Identifier') {
        assigned[node.left.name] = true;
      }
      eachChild(node, function (child, field) { scan(child, node, field); });
    }

    // The node's own text with each child replaced by its rewritten text.
    function splice(node, depth, replace) {
      var kids = childrenOf(node);
      var out = '';
      var at = node.start;
      for (var i = 0; i < kids.length; i++) {
        var kid = kids[i];
        out += src.slice(at, kid.start);
        out += replace && replace.node === kid ? replace.text(kid) : emit(kid, depth);
        at = kid.end;
      }
      return out + src.slice(at, node.end);
    }

    function emit(node, depth) {
      var op = node.operator;
      switch (node.type) {
        case 'Identifier':
          // A host name the text never declares is replaced by what it stands for.
          if (node.$reference && !assigned.hasOwnProperty(node.name)) {
            var host = hostName(node.name, node.$callee);
            if (host !== null) {
              return host;
            }
          }
          break;
        case 'BinaryExpression':
          if (BINARY.hasOwnProperty(op)) {
            return BINARY[op] + '(' + emit(node.left, depth) + ', ' + emit(node.right, depth) + ')';
          }
          break;
        case 'UnaryExpression':
          if (op === '-' && !(node.argument.type === 'Literal' &&
                              typeof node.argument.value === 'number')) {
            return '$neg(' + emit(node.argument, depth) + ')';
          }
          break;
        case 'AssignmentExpression':
          if (COMPOUND.hasOwnProperty(op)) {
            var f = COMPOUND[op];
            var right = emit(node.right, depth);
            var left = node.left;
            if (left.type === 'Identifier') {
              return '(' + left.name + ' = ' + f + '(' + left.name + ', ' + right + '))';
            }
            var key = left.computed ? emit(left.property, depth) : JSON.stringify(left.property.name);
            return '$assign(' + f + ', ' + emit(left.object, depth) + ', ' + key + ', ' + right + ')';
          }
          break;
        case 'ExpressionStatement':
          if (depth === 0) {
            return '$c = (' + emit(node.expression, depth) + ')' +
                   src.slice(node.expression.end, node.end);
          }
          break;
        default:
          if (FUNCTIONS.hasOwnProperty(node.type)) {
            return splice(node, depth + 1, {
              node: node.body,
              text: function (body) { return '{ $step();' + splice(body, depth + 1).slice(1); }
            });
          }
          if (LOOPS.hasOwnProperty(node.type)) {
            return splice(node, depth, {
              node: node.body,
              text: function (body) { return '{ $step(); ' + emit(body, depth) + '\n}'; }
            });
          }
      }
      return splice(node, depth);
    }

    scan(program, null, null);
    var body = emit(program, 0);
    // Host names the text also declares or writes start as the host's object, then are its own.
    var head = ['$c'];
    for (var name in assigned) {
      if (name !== '$c') {
        var host = used[name] ? hostName(name, false) : null;
        head.push(host === null ? name : name + ' = ' + host);
      }
    }
    // One line of head, so that line numbers in messages are the text's own.
    return '(function ($t, $l, $p, $k) { var ' + head.join(', ') + ';' + body + '\nreturn $c;\n})';
  }

  return rewrite;
})();
