# Message catalogs: po/<lang>.po compiled into <build>/languages/<lang>/LC_MESSAGES/pdfquormer.mo,
# which is where the program looks when started from the build folder.
find_program(MSGFMT msgfmt)
find_program(XGETTEXT xgettext)
file(GLOB PO_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/*.po)
set(MO_FILES)
if(MSGFMT)
  foreach(po ${PO_FILES})
    get_filename_component(lang ${po} NAME_WE)
    set(mo ${CMAKE_BINARY_DIR}/languages/${lang}/LC_MESSAGES/pdfquormer.mo)
    add_custom_command(OUTPUT ${mo}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/languages/${lang}/LC_MESSAGES
      COMMAND ${MSGFMT} --check -o ${mo} ${po}
      DEPENDS ${po})
    list(APPEND MO_FILES ${mo})
    install(FILES ${mo} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES)
  endforeach()
endif()
add_custom_target(translations ALL DEPENDS ${MO_FILES})

# Regenerates the translation template from the sources: cmake --build build --target pot
if(XGETTEXT)
  add_custom_target(pot
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/update-pot.sh
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Regenerating po/pdfquormer.pot")
endif()
