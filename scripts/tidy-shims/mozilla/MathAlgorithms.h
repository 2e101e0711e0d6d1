// Read by clang-tidy alone (scripts/tidy.sh puts this folder first): clang-tidy 14 answers
// __has_builtin(__builtin_clz) wrongly in C++20, and SpiderMonkey's header refuses such a clang.
// Its own includes come first, as they are; then the header itself takes the GCC path, which
// uses the same builtins.
#include <limits.h>
#include <mozilla/Assertions.h>
#include <mozilla/Attributes.h>
#include <stdint.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#pragma push_macro("__clang__")
#undef __clang__
#include_next <mozilla/MathAlgorithms.h>
#pragma pop_macro("__clang__")
