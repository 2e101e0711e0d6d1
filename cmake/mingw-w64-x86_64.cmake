# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix thread model, so the whole C++
# library is there; its runtime is linked statically). Programs built here run under Wine when it
# is installed: the emulator below is what CMake and ctest put in front of every Windows program
# they run, including the build step that writes the property list.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_chainrig_mingw x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${_chainrig_mingw}-gcc-posix ${_chainrig_mingw}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${_chainrig_mingw}-g++-posix ${_chainrig_mingw}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${_chainrig_mingw}-windres REQUIRED)
find_program(CHAINRIG_MINGW_OBJDUMP NAMES ${_chainrig_mingw}-objdump REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${_chainrig_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No DLL of the compiler's runtime (libgcc, libstdc++, winpthread) is needed next to any program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# The prefix lives in the build tree, so a build never touches the user's own Wine setup.
find_program(CHAINRIG_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(CHAINRIG_WINE)
  find_program(CHAINRIG_ENV env REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      "${CHAINRIG_ENV};WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix;WINEDEBUG=-all;${CHAINRIG_WINE}")
endif()
