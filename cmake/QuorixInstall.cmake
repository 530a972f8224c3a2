# cmake --install: headers, the library, the tool, a CMake package (find_package(QuorixSdk),
# target QuorixSdk::QuorixSdk) and a pkg-config file (quorixsdk). The package version is the
# project's.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QUORIX_LIBRARY_NAME QuorixSdk_M41RZ_PLD)
set(QUORIX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/QuorixSdk)

set_target_properties(${QUORIX_LIBRARY_NAME} PROPERTIES EXPORT_NAME QuorixSdk)
install(TARGETS ${QUORIX_LIBRARY_NAME} EXPORT QuorixSdkTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h")
if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/src/QuorixSdk.def DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()

install(EXPORT QuorixSdkTargets NAMESPACE QuorixSdk:: DESTINATION ${QUORIX_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/QuorixSdkConfig.cmake.in
  ${PROJECT_BINARY_DIR}/QuorixSdkConfig.cmake INSTALL_DESTINATION ${QUORIX_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QuorixSdkConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QuorixSdkConfig.cmake
  ${PROJECT_BINARY_DIR}/QuorixSdkConfigVersion.cmake DESTINATION ${QUORIX_CMAKE_DIR})

# The file finds its prefix from its own place, so the installed tree and the zip can move.
file(RELATIVE_PATH pc_to_prefix "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
set(QUORIX_PC_PREFIX "\${pcfiledir}/${pc_to_prefix}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/quorixsdk.pc.in ${PROJECT_BINARY_DIR}/quorixsdk.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/quorixsdk.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# A Windows zip (cpack in the windows build folder; scripts/package does it) or a Linux tarball.
set(CPACK_PACKAGE_NAME QuorixSdk)
set(CPACK_PACKAGE_VENDOR Velmat)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_GENERATOR TGZ)
endif()
include(CPack)
