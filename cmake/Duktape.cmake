# Duktape as the target chainrig_duktape: Debian's shared library, or its single-file source from
# the same package (always for Windows, where the cross compiler builds it; on Linux when asked,
# e.g. to profile it with symbols).
option(CHAINRIG_DUKTAPE_FROM_SOURCE "Build Duktape from the single-file source duktape-dev ships"
       OFF)
if((CMAKE_CROSSCOMPILING AND WIN32) OR CHAINRIG_DUKTAPE_FROM_SOURCE)
  set(CHAINRIG_DUKTAPE_SOURCE "/usr/share/duktape" CACHE PATH "Duktape's single-file source")
  enable_language(C)
  add_library(chainrig_duktape STATIC "${CHAINRIG_DUKTAPE_SOURCE}/duktape.c")
  target_include_directories(chainrig_duktape SYSTEM PUBLIC "${CHAINRIG_DUKTAPE_SOURCE}")
  # Its own code, not ours: our warning flags are not for it.
  target_compile_options(chainrig_duktape PRIVATE -w)
  target_link_libraries(chainrig_duktape PRIVATE m)
else()
  pkg_check_modules(DUKTAPE REQUIRED IMPORTED_TARGET duktape)
  add_library(chainrig_duktape INTERFACE)
  target_link_libraries(chainrig_duktape INTERFACE PkgConfig::DUKTAPE)
endif()
