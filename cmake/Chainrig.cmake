# Each target sees only the headers of the targets it links: its folder is exposed under an include
# root of its own (a link into the source tree), so an include pointing the wrong way fails to build.
set(CHAINRIG_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/..")
get_filename_component(CHAINRIG_SOURCE_ROOT "${CHAINRIG_SOURCE_ROOT}" ABSOLUTE)

function(chainrig_expose target rel)
  set(root "${CMAKE_BINARY_DIR}/include/${target}")
  get_filename_component(parent "${root}/${rel}" DIRECTORY)
  # A folder an earlier configure exposed whole is a link: it gives way to one of links.
  if(IS_SYMLINK "${parent}")
    file(REMOVE "${parent}")
  endif()
  file(MAKE_DIRECTORY "${parent}")
  if(NOT EXISTS "${root}/${rel}")
    file(CREATE_LINK "${CHAINRIG_SOURCE_ROOT}/${rel}" "${root}/${rel}" SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE "${root}")
  else()
    target_include_directories(${target} PUBLIC "${root}")
  endif()
endfunction()

# Sets OUT to C++ sources, made at build time by cmake/EmbedText.cmake, that define each
# std::string_view NAMESPACE::NAME of the entries NAME=FILE with the bytes of FILE.
function(chainrig_embed_texts out namespace)
  set(sources "")
  foreach(entry IN LISTS ARGN)
    string(REGEX MATCH "^([^=]+)=(.*)$" _ "${entry}")
    set(name "${CMAKE_MATCH_1}")
    set(input "${CMAKE_MATCH_2}")
    set(source "${CMAKE_CURRENT_BINARY_DIR}/embedded_${name}.cpp")
    add_custom_command(
      OUTPUT "${source}"
      COMMAND "${CMAKE_COMMAND}" -DINPUT=${input} -DOUTPUT=${source} -DSYMBOL=${namespace}::${name}
              -P "${CHAINRIG_SOURCE_ROOT}/cmake/EmbedText.cmake"
      DEPENDS "${input}" "${CHAINRIG_SOURCE_ROOT}/cmake/EmbedText.cmake"
      COMMENT "Embedding ${input}"
      VERBATIM)
    list(APPEND sources "${source}")
  endforeach()
  set(${out} "${sources}" PARENT_SCOPE)
endfunction()
