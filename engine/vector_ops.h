// The arithmetic the rewrite puts in place of + - * / and unary minus, as natives: arrays add and
// subtract element-wise (the shorter padded with 0) and scale by numbers; numbers and strings
// behave as in JavaScript; any other mix with an array throws.
#pragma once

struct duk_hthread;
typedef struct duk_hthread duk_context;

namespace engine {

// Installs $add, $sub, $mul, $div and $neg as globals.
void InstallVectorOps(duk_context* ctx);

}  // namespace engine
