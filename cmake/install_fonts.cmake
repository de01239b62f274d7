# SPDX-License-Identifier: Apache-2.0
# The installation fonts the service reads from <program folder>/assets/fonts, linked to Debian's
# Noto fonts (scripts/link-install-fonts.sh), in the build's program folder and in an installed one.
set(TAVN_BUILD_FONTS_DIR "${CMAKE_BINARY_DIR}/bin/assets/fonts" CACHE INTERNAL
    "The installation fonts of the programs in the build folder")
set(_tavn_link_fonts "${CMAKE_SOURCE_DIR}/scripts/link-install-fonts.sh")
set(_tavn_install_font_links)
foreach(_name IN ITEMS Himalaya-I.ttf VessikarTibetanPatch-Regular.ttf OrhonChaganTig.ttf
                       VessikarMongolPatch-Regular.ttf NotoNaskhArabic-Regular.ttf
                       NotoSansCJKsc-Regular.otf)
  list(APPEND _tavn_install_font_links "${TAVN_BUILD_FONTS_DIR}/${_name}")
endforeach()
# Ninja dates a link by the font it points to, which is older than the script, so the stamp is what
# tells it the links are current.
add_custom_command(
  OUTPUT ${_tavn_install_font_links} "${CMAKE_BINARY_DIR}/install_fonts.stamp"
  COMMAND bash "${_tavn_link_fonts}" "${TAVN_BUILD_FONTS_DIR}"
  COMMAND ${CMAKE_COMMAND} -E touch "${CMAKE_BINARY_DIR}/install_fonts.stamp"
  DEPENDS "${_tavn_link_fonts}"
  COMMENT "Linking the installation fonts into ${TAVN_BUILD_FONTS_DIR}"
  VERBATIM)
add_custom_target(tavn_install_fonts ALL DEPENDS ${_tavn_install_font_links}
                                                 "${CMAKE_BINARY_DIR}/install_fonts.stamp")
install(CODE "
  execute_process(COMMAND bash \"${_tavn_link_fonts}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/assets/fonts\"
                  COMMAND_ERROR_IS_FATAL ANY)
")
