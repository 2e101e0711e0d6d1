# stb's PNG writer and reader as the target chainrig_stb: Debian's libstb on Linux; for Windows the
# cross compiler builds the two header-only libraries from the same package's headers.
if(CMAKE_CROSSCOMPILING AND WIN32)
  find_path(CHAINRIG_STB_INCLUDE stb_image_write.h PATHS /usr/include/stb NO_CMAKE_FIND_ROOT_PATH
            REQUIRED)
  enable_language(C)
  set(_stb_source "${CMAKE_BINARY_DIR}/generated/stb/stb_png.c")
  file(CONFIGURE OUTPUT "${_stb_source}"
       CONTENT "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n#define STB_IMAGE_IMPLEMENTATION\n#define STBI_ONLY_PNG\n#include <stb_image.h>\n")
  add_library(chainrig_stb STATIC "${_stb_source}")
  # The folder holds stb's headers alone, so it cannot put glibc's in front of the cross compiler's.
  target_include_directories(chainrig_stb SYSTEM PUBLIC "${CHAINRIG_STB_INCLUDE}")
  # Its own code, not ours: our warning flags are not for it.
  target_compile_options(chainrig_stb PRIVATE -w)
else()
  pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
  add_library(chainrig_stb INTERFACE)
  target_link_libraries(chainrig_stb INTERFACE PkgConfig::STB)
endif()
