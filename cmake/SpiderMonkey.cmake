# SpiderMonkey as the target chainrig_mozjs: Debian's libmozjs-102, its headers as system headers
# (they are not written for our warnings). Linux only: there is none for the Windows cross build.
pkg_check_modules(MOZJS REQUIRED mozjs-102)
pkg_get_variable(_mozjs_includedir mozjs-102 includedir)
add_library(chainrig_mozjs INTERFACE)
target_include_directories(chainrig_mozjs SYSTEM INTERFACE "${_mozjs_includedir}/mozjs-102")
target_link_directories(chainrig_mozjs INTERFACE ${MOZJS_LIBRARY_DIRS})
target_link_libraries(chainrig_mozjs INTERFACE ${MOZJS_LIBRARIES})
