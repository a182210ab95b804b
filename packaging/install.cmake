# What `cmake --install` puts where, and the Debian package made of it (cpack -G DEB).

# The publisher's public key the update checks the updater against (64 hex digits). The one
# in the tree is a stand-in whose secret half was thrown away: with it no update is started.
set(PALLIDOR_UPDATE_KEY ${CMAKE_CURRENT_LIST_DIR}/PDUpdate.pub CACHE FILEPATH
    "The publisher's public key, installed as PDUpdate.pub")

set(packaging_out ${PROJECT_BINARY_DIR}/packaging)
configure_file(${CMAKE_CURRENT_LIST_DIR}/pallidor-lehrer.desktop.in
    ${packaging_out}/${PALLIDOR_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/pallidor-lehrer.metainfo.xml.in
    ${packaging_out}/${PALLIDOR_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/pallidor-lehrer.1.in
    ${packaging_out}/pallidor-lehrer.1 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/conffiles.in ${packaging_out}/conffiles @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog ${packaging_out}/changelog COPYONLY)
# The manual page and the change log are installed compressed, as Debian wants them.
find_program(GZIP gzip REQUIRED)
foreach(text pallidor-lehrer.1 changelog)
    add_custom_command(OUTPUT ${packaging_out}/${text}.gz
        COMMAND ${GZIP} -9nfk ${packaging_out}/${text}
        DEPENDS ${packaging_out}/${text})
    list(APPEND packaging_compressed ${packaging_out}/${text}.gz)
endforeach()
add_custom_target(packaging_texts ALL DEPENDS ${packaging_compressed})

install(TARGETS pallidor-lehrer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PALLIDOR_UPDATE_KEY} RENAME PDUpdate.pub
    DESTINATION ${CMAKE_INSTALL_DATADIR}/pallidor)
install(FILES ${packaging_out}/${PALLIDOR_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/pallidor-lehrer.svg RENAME ${PALLIDOR_APP_ID}.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${packaging_out}/${PALLIDOR_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${packaging_out}/pallidor-lehrer.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${packaging_out}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The program reads /etc/pallidor/v2.ini, which is where this lands for the prefix /usr. An
# install over a configured console keeps its settings (the package keeps them as a conffile).
set(settings_dir ${CMAKE_INSTALL_FULL_SYSCONFDIR}/pallidor)
install(CODE "
    if(EXISTS \"\$ENV{DESTDIR}${settings_dir}/v2.ini\")
        message(STATUS \"Kept: \$ENV{DESTDIR}${settings_dir}/v2.ini\")
    else()
        file(INSTALL DESTINATION \"${settings_dir}\" TYPE FILE
            FILES \"${CMAKE_CURRENT_LIST_DIR}/v2.ini\")
    endif()")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pallidor-lehrer)
set(CPACK_PACKAGE_VENDOR Pallidor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "teacher's console of the Pallidor classroom system")
set(CPACK_PACKAGE_DESCRIPTION
"The teacher's console of the Pallidor classroom computer-control system: one
German-language window in which a teacher signs in at the Pallidor proxy, sees
the student computers of the room, and locks, unlocks, messages, shuts down or
watches them. Administrators also edit the teacher accounts, the invisible
computers and users, and the rooms kept by the proxy.
.
The administrator enters the proxy's address in /etc/pallidor/v2.ini.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Pallidor-Entwicklung <entwicklung@pallidor.de>")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialogs and menus (the file dialog, a text field's context menu) speak German with
# Qt's translations; without them they fall back to English and everything still works. So they
# are recommended, which apt installs by default, rather than forced on a system kept lean.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${packaging_out}/conffiles)
include(CPack)
