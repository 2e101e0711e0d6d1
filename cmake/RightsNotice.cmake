# The notice is formatted into the About text, which must fit the host's
# 256-byte message buffer, and into expression comments, so refuse anything
# that would overflow the one or break out of the other.
set(_chainrig_about_fixed "Chainrig, v1.2.0\r\r\rConstruct a rigged chainrig from a 3D motion path.")
string(LENGTH "${_chainrig_about_fixed}" _fixed_len)
string(LENGTH "${CHAINRIG_RIGHTS_NOTICE}" _notice_len)
math(EXPR _about_len "${_fixed_len} + ${_notice_len}")
if(_about_len GREATER 255)
  message(FATAL_ERROR "CHAINRIG_RIGHTS_NOTICE is too long: the About text would be ${_about_len} bytes, the host buffer holds 255")
endif()
if(_notice_len EQUAL 0)
  message(FATAL_ERROR "CHAINRIG_RIGHTS_NOTICE must not be empty")
endif()
foreach(_bad "%" "*/" "\n" "\r" "\"" "\\")
  string(FIND "${CHAINRIG_RIGHTS_NOTICE}" "${_bad}" _pos)
  if(NOT _pos EQUAL -1)
    message(FATAL_ERROR "CHAINRIG_RIGHTS_NOTICE must not contain '${_bad}'")
  endif()
endforeach()

file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/generated/chainrig/rights_notice.h"
     CONTENT "// Generated from the CHAINRIG_RIGHTS_NOTICE build setting.\n#pragma once\n\nnamespace chainrig {\ninline constexpr const char* kRightsNotice = \"@CHAINRIG_RIGHTS_NOTICE@\";\n}\n"
     @ONLY)
add_library(chainrig_build_settings INTERFACE)
target_include_directories(chainrig_build_settings INTERFACE "${CMAKE_BINARY_DIR}/generated")
