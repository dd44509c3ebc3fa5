# The documents installed beside the program, made in the build directory:
# the manual page and the changelog compressed as Debian wants them (gzip
# -9, no name or time stored), and the copyright in Debian's
# machine-readable form, its licence text taken from LICENSE.
find_program(GZIP gzip REQUIRED)
foreach(document docs/kaven.1 packaging/changelog)
  get_filename_component(name ${document} NAME)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${name}.gz
                     COMMAND ${GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/${document} > ${name}.gz
                     DEPENDS ${CMAKE_SOURCE_DIR}/${document}
                     WORKING_DIRECTORY ${CMAKE_BINARY_DIR} VERBATIM)
  list(APPEND compressed ${CMAKE_BINARY_DIR}/${name}.gz)
endforeach()
add_custom_target(kaven_documents ALL DEPENDS ${compressed})

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(.+[^\n])\n*$")
  message(FATAL_ERROR "LICENSE has no copyright line followed by the licence text")
endif()
set(holders ${CMAKE_MATCH_1})
# The licence text as a field's continuation lines: each starts with a
# blank, and an empty line is " .".
string(REPLACE "\n\n" "\n.\n" permission "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " permission "${permission}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: kaven

Files: *
Copyright: @holders@
License: Expat
 @permission@
" @ONLY)
