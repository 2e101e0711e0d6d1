# What the cross build for Windows needs beyond the toolchain file: the libraries that come from
# Debian as Linux packages, made usable by the cross compiler.

function(chainrig_add_windows_dependencies)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(FATAL_ERROR "The Windows build runs its property list writer under Wine, which was not "
                        "found: install wine64 (see scripts/test-windows.sh)")
  endif()
  # find_package() looks in the redirect directory before anything else, so these config files
  # answer the project's find_package() calls without the Linux packages' configs, whose include
  # path (/usr/include) would put glibc's headers in front of the cross compiler's.
  set(redirects "${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}")

  # nlohmann/json is header-only and builds as it is; only its own folder is exposed.
  find_path(CHAINRIG_NLOHMANN_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
            REQUIRED)
  # The version macros are in json.hpp up to 3.10 and in a header of their own since 3.11.
  set(version_lines "")
  foreach(header IN ITEMS json.hpp detail/abi_macros.hpp)
    if(EXISTS "${CHAINRIG_NLOHMANN_INCLUDE}/nlohmann/${header}")
      file(STRINGS "${CHAINRIG_NLOHMANN_INCLUDE}/nlohmann/${header}" lines
           REGEX "#define NLOHMANN_JSON_VERSION_(MAJOR|MINOR|PATCH) [0-9]+")
      list(APPEND version_lines ${lines})
    endif()
  endforeach()
  set(version "")
  foreach(part IN ITEMS MAJOR MINOR PATCH)
    string(REGEX MATCH "NLOHMANN_JSON_VERSION_${part} ([0-9]+)" _ "${version_lines}")
    list(APPEND version "${CMAKE_MATCH_1}")
  endforeach()
  list(JOIN version "." version)
  set(include_root "${CMAKE_BINARY_DIR}/windows-deps/include")
  file(MAKE_DIRECTORY "${include_root}")
  if(NOT EXISTS "${include_root}/nlohmann")
    file(CREATE_LINK "${CHAINRIG_NLOHMANN_INCLUDE}/nlohmann" "${include_root}/nlohmann" SYMBOLIC)
  endif()
  file(WRITE "${redirects}/nlohmann_json-config.cmake"
       "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
       "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
       "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES\n"
       "    INTERFACE_INCLUDE_DIRECTORIES \"${include_root}\")\n"
       "endif()\n")
  include(CMakePackageConfigHelpers)
  write_basic_package_version_file("${redirects}/nlohmann_json-config-version.cmake"
                                   VERSION "${version}" COMPATIBILITY SameMajorVersion
                                   ARCH_INDEPENDENT)

  # CLI11 is header-only too: its folder alone, and its version from its own header.
  find_path(CHAINRIG_CLI11_INCLUDE CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  file(STRINGS "${CHAINRIG_CLI11_INCLUDE}/CLI/Version.hpp" cli11_version
       REGEX "#define CLI11_VERSION \"[0-9.]+\"")
  string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" cli11_version "${cli11_version}")
  set(cli11_root "${CMAKE_BINARY_DIR}/windows-deps/cli11")
  file(MAKE_DIRECTORY "${cli11_root}")
  if(NOT EXISTS "${cli11_root}/CLI")
    file(CREATE_LINK "${CHAINRIG_CLI11_INCLUDE}/CLI" "${cli11_root}/CLI" SYMBOLIC)
  endif()
  file(WRITE "${redirects}/cli11-config.cmake"
       "if(NOT TARGET CLI11::CLI11)\n"
       "  add_library(CLI11::CLI11 INTERFACE IMPORTED)\n"
       "  set_target_properties(CLI11::CLI11 PROPERTIES\n"
       "    INTERFACE_INCLUDE_DIRECTORIES \"${cli11_root}\")\n"
       "endif()\n")
  write_basic_package_version_file("${redirects}/cli11-config-version.cmake"
                                   VERSION "${cli11_version}" COMPATIBILITY SameMajorVersion
                                   ARCH_INDEPENDENT)

  if(CHAINRIG_BUILD_TESTS)
    # GoogleTest from Debian's sources, built by the cross compiler. Its targets carry the GTest::
    # names the tests link, so the redirect only has to report it found.
    set(INSTALL_GTEST OFF)
    add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
    file(WRITE "${redirects}/gtest-config.cmake" "")
  endif()
endfunction()

