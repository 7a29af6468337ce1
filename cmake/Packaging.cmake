# Installing and the Debian package.
#
# `cmake --install build --prefix /usr/local` puts transcarta and
# transcarta-check in bin/, their manual pages in share/man/man1/, and the
# README, the template reference, the licence, the changelog and the example
# files in share/doc/transcarta/. `cpack` run in the build folder makes a
# Debian package of the same, for /usr, with a copyright file in Debian's
# machine-readable form and the changelog in Debian's format.

set(TRANSCARTA_MAINTAINER "transcarta maintainers <transcarta@example.org>" CACHE STRING
    "The package's maintainer, as \"Name <address>\"; also signs the package's changelog entries")
set(TRANSCARTA_DOC_DIR share/doc/transcarta)

find_program(TRANSCARTA_GZIP gzip REQUIRED)
set(transcarta_generated ${CMAKE_BINARY_DIR}/packaging)

# transcarta_gzipped(output input): output is input compressed as Debian wants
# it (best compression, no name or time stamp inside).
function(transcarta_gzipped output input)
  add_custom_command(OUTPUT ${output}
                     COMMAND ${TRANSCARTA_GZIP} -9 -n -c ${input} > ${output}
                     DEPENDS ${input} VERBATIM)
endfunction()

# The manual pages carry the version and the release date of the project.
set(TRANSCARTA_RELEASE_DATE 2027-01-03)
set(transcarta_gzipped_files)
foreach(page transcarta transcarta-check)
  configure_file(${PROJECT_SOURCE_DIR}/man/${page}.1.in ${transcarta_generated}/${page}.1 @ONLY)
  transcarta_gzipped(${transcarta_generated}/${page}.1.gz ${transcarta_generated}/${page}.1)
  list(APPEND transcarta_gzipped_files ${transcarta_generated}/${page}.1.gz)
  install(FILES ${transcarta_generated}/${page}.1.gz DESTINATION share/man/man1)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${transcarta_generated}/changelog @ONLY)
transcarta_gzipped(${transcarta_generated}/changelog.gz ${transcarta_generated}/changelog)
list(APPEND transcarta_gzipped_files ${transcarta_generated}/changelog.gz)
add_custom_target(transcarta_packaging_files ALL DEPENDS ${transcarta_gzipped_files})

install(FILES ${transcarta_generated}/changelog.gz packaging/copyright README.md CHANGELOG.md
        DESTINATION ${TRANSCARTA_DOC_DIR})
# The template reference, once it is there.
install(FILES docs/templates.md DESTINATION ${TRANSCARTA_DOC_DIR} OPTIONAL)
install(FILES examples/medeur.json examples/template.html examples/sample.edi
        DESTINATION ${TRANSCARTA_DOC_DIR}/examples)
install(FILES packaging/lintian-overrides DESTINATION share/lintian/overrides RENAME transcarta)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME transcarta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TRANSCARTA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TRANSCARTA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The first line is the summary; the rest, the long description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "renders a MEDEUR patient record (EDIFACT) as an HTML page
transcarta turns one Dutch general-practice patient record, sent as an
EDIFACT interchange of the MEDEUR kind, into one HTML page. It reads a JSON
description of the message structure, an HTML template and the interchange,
and writes the page to standard output; a failure is written as a small HTML
error block that the calling application shows in place of the page.
.
Templates use the template language of Go's text/template with the
contextual auto-escaping of html/template. transcarta-check finds a
template's faults (parse and escaping errors, fields and functions used
with the wrong types) before a record reaches them.")
# The programs are installed stripped; the package's dependencies are read
# off them.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
