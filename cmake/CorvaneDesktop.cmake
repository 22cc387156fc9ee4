# Linux desktop integration for `cmake --install`: a launcher entry ("corvane-pro.desktop" in
# share/applications) and the application icon in the hicolor theme, so the app appears in
# the desktop's menu. Both are written at install time, so the entry points at the prefix
# actually installed to (`cmake --install build --prefix DIR`), and only the icon sizes
# present in the source tree are installed.
set(CORVANE_ICON_SIZES 16 32 48 64 128 256)
set(CORVANE_ICON_SOURCE "${CMAKE_SOURCE_DIR}/src/assets/icons")
set(CORVANE_DESKTOP_TEMPLATE "${CMAKE_SOURCE_DIR}/cmake/corvane-pro.desktop.in")

install(CODE "
  set(CORVANE_DESKTOP_EXEC \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/CorvanePro\")
  set(staged \"${CMAKE_BINARY_DIR}/corvane-pro.desktop\")
  configure_file(\"${CORVANE_DESKTOP_TEMPLATE}\" \"\${staged}\" @ONLY)
  file(INSTALL \"\${staged}\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
  foreach(size ${CORVANE_ICON_SIZES})
    set(icon \"${CORVANE_ICON_SOURCE}/corvane-pro-\${size}.png\")
    if(EXISTS \"\${icon}\")
      file(INSTALL \"\${icon}\" DESTINATION
           \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/icons/hicolor/\${size}x\${size}/apps\"
           RENAME corvane-pro.png)
    else()
      message(STATUS \"Skipping the \${size}x\${size} application icon: \${icon} is missing\")
    endif()
  endforeach()
")
