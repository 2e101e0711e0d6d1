/*
 * Passes commands that return or throw through RunCaught and checks the PF_Err that comes out of
 * each. A table holds the commands with their expected codes, and one loop runs them all.
 */
#include "shell/catch_ladder.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

namespace chainrig::testing {
namespace {

struct Thrower {
  const char* what;
  // Gives the lambdas one common type. Those that only throw spell out their PF_Err return type,
  // since it would otherwise be deduced as void and not convert.
  std::function<PF_Err()> command;
  PF_Err expected;
};

TEST(CatchLadder, EachThrownKindEndsAsItsCode) {
  const Thrower throwers[] = {
      {"returns", [] { return PF_Err{PF_Err_NONE}; }, PF_Err_NONE},
      {"returns a code", [] { return PF_Err{PF_Err_INVALID_INDEX}; }, PF_Err_INVALID_INDEX},
      {"host error", []() -> PF_Err { throw HostError{PF_Err_BAD_CALLBACK_PARAM}; },
       PF_Err_BAD_CALLBACK_PARAM},
      {"host error none", []() -> PF_Err { throw HostError{PF_Err_NONE}; }, PF_Err_NONE},
      {"out of memory", []() -> PF_Err { throw std::bad_alloc(); }, PF_Err_OUT_OF_MEMORY},
      {"array too long", []() -> PF_Err { throw std::bad_array_new_length(); },
       PF_Err_OUT_OF_MEMORY},
      {"string too long",
       []() -> PF_Err {
         // Asking for npos characters exceeds the string's maximum size, so append throws
         // std::length_error, not std::bad_alloc. That is why this row expects a different code
         // from the two memory rows above.
         return static_cast<PF_Err>(std::string().append(std::string::npos, 'x').size());
       },
       PF_Err_INTERNAL_STRUCT_DAMAGED},
      {"runtime error", []() -> PF_Err { throw std::runtime_error("no"); },
       PF_Err_INTERNAL_STRUCT_DAMAGED},
      // A bare code is no host error: only the typed error carries a code out.
      {"bare code", []() -> PF_Err { throw PF_Err{PF_Err_BAD_CALLBACK_PARAM}; },
       PF_Err_INTERNAL_STRUCT_DAMAGED},
      {"text", []() -> PF_Err { throw "no"; }, PF_Err_INTERNAL_STRUCT_DAMAGED},
  };
  for (const Thrower& thrower : throwers) {
    // Names the failing row, as all rows share one expectation.
    SCOPED_TRACE(thrower.what);
    EXPECT_EQ(RunCaught(thrower.command), thrower.expected);
  }
}

}  // namespace
}  // namespace chainrig::testing
