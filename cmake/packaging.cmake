# The Debian package (cpack -G DEB from the build folder): the programs, their catalogs, the
# desktop entry, AppStream metadata, the icons in the hicolor theme and a manual page each.
find_program(GZIP gzip REQUIRED)

# Manual pages and the changelog go compressed, as Debian's policy wants them.
set(PDFQ_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(PDFQ_COMPRESSED)
function(pdfq_gzip source name)
  set(out ${PDFQ_PACKAGING_OUT}/${name}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PDFQ_PACKAGING_OUT}
    COMMAND ${GZIP} -9nc ${source} > ${out}
    DEPENDS ${source})
  set(PDFQ_COMPRESSED ${PDFQ_COMPRESSED} ${out} PARENT_SCOPE)
endfunction()
file(GLOB PDFQ_MAN_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/*.1)
foreach(page ${PDFQ_MAN_PAGES})
  get_filename_component(name ${page} NAME)
  pdfq_gzip(${page} ${name})
  install(FILES ${PDFQ_PACKAGING_OUT}/${name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
# A native package: its changelog is changelog.gz.
pdfq_gzip(${CMAKE_SOURCE_DIR}/packaging/changelog changelog)
add_custom_target(packaging_files ALL DEPENDS ${PDFQ_COMPRESSED})

set(PDFQ_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/pdfquormer)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${PDFQ_DOC_DIR})
install(FILES ${PDFQ_PACKAGING_OUT}/changelog.gz DESTINATION ${PDFQ_DOC_DIR})
foreach(size 16 32 48)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/pdfquormer-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME pdfquormer.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pdfquormer)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The ZAD Uzodave developers")
set(CPACK_PACKAGE_CONTACT "The ZAD Uzodave developers <zad-uzodave@noreply.codeberg.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "join PDF and PostScript files into one PDF document")
set(CPACK_PACKAGE_DESCRIPTION
    "ZAD Uzodave lists PDF and PostScript files, puts them in order and joins\n"
    "them into one PDF document, with Ghostscript or by copying the pages\n"
    "unchanged, optionally encrypted with an open password, a permissions\n"
    "password and restrictions. A window (pdfquormer) and a command line\n"
    "(pdfquormer-merge) share one engine.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_FILE_NAME "pdfquormer_${PROJECT_VERSION}_amd64")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://codeberg.org/zad-uzodave/zad-uzodave")
# The libraries come from dpkg-shlibdeps; Ghostscript is a program the merge runs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ghostscript")
# Files owned by root whatever the builder's umask; md5sums for dpkg --verify.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
include(CPack)
