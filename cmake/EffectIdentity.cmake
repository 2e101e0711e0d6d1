# The effect's identity as one generated header (chainrig/effect_identity.h, target
# chainrig_build_settings), its texts taken from the project and the rights notice setting.
#
# The notice is formatted into the About text, which must fit the host's 256-byte message buffer,
# and into expression comments, so refuse anything that would overflow the one or break out of the
# other. The About text is laid out as shell/about.cpp writes it: "NAME, vVERSION", the notice, an
# empty line, the description, each line ended by a CR.
set(_about "${CHAINRIG_EFFECT_NAME}, v${PROJECT_VERSION}\r${CHAINRIG_RIGHTS_NOTICE}\r\r${PROJECT_DESCRIPTION}")
string(LENGTH "${_about}" _about_len)
if(_about_len GREATER 255)
  message(FATAL_ERROR "CHAINRIG_RIGHTS_NOTICE is too long: the About text would be ${_about_len} bytes, the host buffer holds 255")
endif()
string(LENGTH "${CHAINRIG_RIGHTS_NOTICE}" _notice_len)
if(_notice_len EQUAL 0)
  message(FATAL_ERROR "CHAINRIG_RIGHTS_NOTICE must not be empty")
endif()
foreach(_bad "%" "*/" "\n" "\r" "\"" "\\")
  string(FIND "${CHAINRIG_RIGHTS_NOTICE}" "${_bad}" _pos)
  if(NOT _pos EQUAL -1)
    message(FATAL_ERROR "CHAINRIG_RIGHTS_NOTICE must not contain '${_bad}'")
  endif()
endforeach()

configure_file("${CHAINRIG_SOURCE_ROOT}/resources/effect_identity.h.in"
               "${CMAKE_BINARY_DIR}/generated/chainrig/effect_identity.h" @ONLY)
add_library(chainrig_build_settings INTERFACE)
target_include_directories(chainrig_build_settings INTERFACE "${CMAKE_BINARY_DIR}/generated")
