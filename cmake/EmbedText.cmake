# Script mode: writes OUTPUT, a C++ source that defines the std::string_view SYMBOL (qualified
# name) holding the bytes of INPUT. Run at build time, so nothing generated is committed.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)"
       "\\1\n" bytes "${bytes}")
string(REGEX MATCH "^(.*)::([^:]+)$" _ "${SYMBOL}")
set(ns "${CMAKE_MATCH_1}")
set(name "${CMAKE_MATCH_2}")
file(WRITE "${OUTPUT}.tmp"
     "// Made from ${INPUT} at build time.\n"
     "#include <string_view>\n\n"
     "namespace ${ns} {\nnamespace {\nconst unsigned char kBytes[] = {\n${bytes}0};\n}\n"
     "extern const std::string_view ${name}(reinterpret_cast<const char*>(kBytes), ${size});\n}\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
