# The Windows program: clavora.exe with WebView2Loader.dll beside it, its MSI,
# and the core's unit tests, cross-built with MinGW-w64 (cmake/mingw-w64.cmake).
# Included from CMakeLists.txt when building for Windows.
#
# The asset table holds zlib streams here, not Brotli: Debian has no MinGW
# build of Brotli. Keys, sizes, lookup and answers are the same.

enable_language(RC)
include(ExternalProject)

if(NOT EXISTS ${CLAVORA_ICON})
  message(FATAL_ERROR "Icon file ${CLAVORA_ICON} is missing")
endif()
if(NOT EXISTS ${CLAVORA_UI_DIST}/index.html)
  message(FATAL_ERROR "${CLAVORA_UI_DIST}/index.html is missing: build the UI first (cd ui && npm run build)")
endif()

# Windows 10 and later: per-monitor DPI functions.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)

# ---- the WebView2 SDK, restored from NuGet at the version the project file pins --------
set(CLAVORA_WEBVIEW2_VERSION 1.0.2903.40)
set(CLAVORA_NUGET_DIR ${CMAKE_BINARY_DIR}/nuget)
set(CLAVORA_WEBVIEW2_DIR ${CLAVORA_NUGET_DIR}/packages/microsoft.web.webview2/${CLAVORA_WEBVIEW2_VERSION}/build/native)
file(READ ${CMAKE_SOURCE_DIR}/packaging/windows/webview2-sdk.csproj CLAVORA_SDK_PROJECT)
if(NOT CLAVORA_SDK_PROJECT MATCHES "Version=\"\\[${CLAVORA_WEBVIEW2_VERSION}\\]\"")
  message(FATAL_ERROR "packaging/windows/webview2-sdk.csproj and cmake/windows.cmake name different WebView2 versions")
endif()
if(NOT EXISTS ${CLAVORA_WEBVIEW2_DIR}/include/WebView2.h)
  find_program(CLAVORA_DOTNET dotnet REQUIRED)
  # Restored from a copy, so that the source tree gets no obj/ folder.
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/webview2-sdk.csproj ${CLAVORA_NUGET_DIR}/webview2-sdk.csproj COPYONLY)
  message(STATUS "Restoring Microsoft.Web.WebView2 ${CLAVORA_WEBVIEW2_VERSION} from NuGet")
  execute_process(
    COMMAND ${CLAVORA_DOTNET} restore ${CLAVORA_NUGET_DIR}/webview2-sdk.csproj --packages ${CLAVORA_NUGET_DIR}/packages
    RESULT_VARIABLE restore_result)
  if(NOT restore_result EQUAL 0 OR NOT EXISTS ${CLAVORA_WEBVIEW2_DIR}/include/WebView2.h)
    message(FATAL_ERROR "The WebView2 SDK could not be restored from NuGet")
  endif()
endif()
add_library(clavora_webview2_sdk INTERFACE)
# As system headers: their warnings are not ours. sdk-shim mends one file name.
target_include_directories(clavora_webview2_sdk SYSTEM INTERFACE
  ${CLAVORA_WEBVIEW2_DIR}/include ${CMAKE_SOURCE_DIR}/src/platform/win/sdk-shim)

# ---- the packer, built for this machine ------------------------------------------
set(CLAVORA_HOST_DIR ${CMAKE_BINARY_DIR}/host-tools)
set(CLAVORA_PACK ${CLAVORA_HOST_DIR}/tools/clavora-pack)
ExternalProject_Add(clavora-host-tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${CLAVORA_HOST_DIR}
  CMAKE_ARGS -DCLAVORA_HOST_TOOLS_ONLY=ON -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${CLAVORA_HOST_DIR} --target clavora-pack
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${CLAVORA_PACK})

# ---- core ------------------------------------------------------------------------------
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)

add_library(clavora_core STATIC
  src/core/app_config.cpp
  src/core/asset_table.cpp
  src/core/backup_download.cpp
  src/core/context_thread.cpp
  src/core/crash_recovery.cpp
  src/core/decompress_zlib.cpp
  src/core/disk_space_win.cpp
  src/core/icon.cpp
  src/core/resolve.cpp
  src/core/shell_info.cpp
  src/core/storage_copy.cpp
  src/core/storage_guard.cpp
  src/core/storage_start.cpp
  src/core/uri.cpp
  src/core/webview2_rules.cpp
  src/core/webview2_storage.cpp
  src/core/win/data_dirs.cpp
  src/core/win/paths.cpp
  src/core/win/wide_text.cpp
  src/core/win/write_probe.cpp)
target_include_directories(clavora_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(clavora_core PUBLIC Threads::Threads ZLIB::ZLIB shell32 ole32 PRIVATE clavora_warnings)

# ---- generated data ---------------------------------------------------------------------
set(CLAVORA_GEN_DIR ${CMAKE_BINARY_DIR}/generated)
add_custom_command(
  OUTPUT ${CLAVORA_GEN_DIR}/builtin_icon.cpp
  COMMAND ${CLAVORA_PACK} blob ${CLAVORA_ICON} ${CLAVORA_GEN_DIR}/builtin_icon.cpp
  DEPENDS clavora-host-tools ${CLAVORA_PACK} ${CLAVORA_ICON}
  COMMENT "Embedding ${CLAVORA_ICON}"
  VERBATIM)
file(GLOB_RECURSE CLAVORA_DIST_FILES CONFIGURE_DEPENDS LIST_DIRECTORIES false ${CLAVORA_UI_DIST}/*)
string(REPLACE ";" "\n" CLAVORA_DIST_LIST "${CLAVORA_DIST_FILES}")
file(WRITE ${CLAVORA_GEN_DIR}/ui-dist-files.txt.new "${CLAVORA_DIST_LIST}\n")
file(COPY_FILE ${CLAVORA_GEN_DIR}/ui-dist-files.txt.new ${CLAVORA_GEN_DIR}/ui-dist-files.txt ONLY_IF_DIFFERENT)
add_custom_command(
  OUTPUT ${CLAVORA_GEN_DIR}/builtin_assets.cpp
  COMMAND ${CLAVORA_PACK} assets ${CLAVORA_UI_DIST} ${CLAVORA_GEN_DIR}/builtin_assets.cpp
          --codec zlib --cache ${CMAKE_BINARY_DIR}/pack-cache
  DEPENDS clavora-host-tools ${CLAVORA_PACK} ${CLAVORA_DIST_FILES} ${CLAVORA_GEN_DIR}/ui-dist-files.txt
  COMMENT "Packing ${CLAVORA_UI_DIST} into the asset table (zlib level 9)"
  VERBATIM)
add_library(clavora_assets STATIC ${CLAVORA_GEN_DIR}/builtin_assets.cpp ${CLAVORA_GEN_DIR}/builtin_icon.cpp)
target_link_libraries(clavora_assets PUBLIC clavora_core)
target_compile_options(clavora_assets PRIVATE -Wno-overlength-strings)

# ---- clavora.exe ------------------------------------------------------------------------
add_executable(clavora WIN32
  src/main.cpp
  src/platform/win/backup_downloads.cpp
  src/platform/win/shell_win.cpp
  src/platform/win/webview2_host.cpp
  src/platform/win/clavora.rc)
# The rc file finds the icon and the manifest on its include path.
set_source_files_properties(src/platform/win/clavora.rc PROPERTIES
  INCLUDE_DIRECTORIES "${CMAKE_SOURCE_DIR}/src/platform/win;${CMAKE_SOURCE_DIR}/icons"
  OBJECT_DEPENDS "${CLAVORA_ICON};${CMAKE_SOURCE_DIR}/src/platform/win/clavora.manifest")
target_link_libraries(clavora PRIVATE clavora_core clavora_assets clavora_webview2_sdk clavora_warnings
                      comctl32 shlwapi user32 gdi32 advapi32)
# libstdc++, libgcc and winpthreads inside the executable: the only DLL shipped
# beside it is WebView2Loader.dll. The main thread keeps the usual 1 MiB stack.
target_link_options(clavora PRIVATE -municode -static -Wl,--stack,1048576)

add_custom_command(TARGET clavora POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CLAVORA_WEBVIEW2_DIR}/x64/WebView2Loader.dll
          ${CMAKE_BINARY_DIR}/WebView2Loader.dll
  VERBATIM)

# ---- the MSI -------------------------------------------------------------------------------
# wixl takes the files by names relative to where it runs: they are staged first.
find_program(CLAVORA_WIXL wixl REQUIRED)
find_program(CLAVORA_MSIBUILD msibuild REQUIRED)
set(CLAVORA_MSI ${CMAKE_BINARY_DIR}/clavora-${PROJECT_VERSION}-x64.msi)
set(CLAVORA_MSI_STAGE ${CMAKE_BINARY_DIR}/msi-stage)
add_custom_command(
  OUTPUT ${CLAVORA_MSI}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CLAVORA_MSI_STAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CLAVORA_MSI_STAGE}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:clavora> ${CLAVORA_MSI_STAGE}/clavora.exe
  COMMAND ${CMAKE_COMMAND} -E copy ${CLAVORA_WEBVIEW2_DIR}/x64/WebView2Loader.dll ${CLAVORA_MSI_STAGE}/
  COMMAND ${CMAKE_COMMAND} -E copy ${CLAVORA_ICON} ${CLAVORA_MSI_STAGE}/clavora.ico
  COMMAND ${CMAKE_COMMAND} -E chdir ${CLAVORA_MSI_STAGE}
          ${CLAVORA_WIXL} -a x64 -o ${CLAVORA_MSI}.tmp -D Version=${PROJECT_VERSION} -D ExePath=clavora.exe
          -D LoaderPath=WebView2Loader.dll -D IconPath=clavora.ico ${CMAKE_SOURCE_DIR}/packaging/windows/clavora.wxs
  # wixl has no ShortcutProperty: the shortcut's AppUserModelID goes in by hand.
  COMMAND ${CLAVORA_MSIBUILD} ${CLAVORA_MSI}.tmp
          -q "CREATE TABLE `MsiShortcutProperty` (`MsiShortcutProperty` CHAR(72) NOT NULL, `Shortcut_` CHAR(72) NOT NULL, `PropertyKey` CHAR(0) NOT NULL, `PropVariantValue` CHAR(0) NOT NULL PRIMARY KEY `MsiShortcutProperty`)"
          -q "INSERT INTO `MsiShortcutProperty` (`MsiShortcutProperty`, `Shortcut_`, `PropertyKey`, `PropVariantValue`) VALUES ('AppUserModelID', 'StartMenuShortcut', 'System.AppUserModel.ID', 'org.zerin.clavora')"
  COMMAND ${CMAKE_COMMAND} -E rename ${CLAVORA_MSI}.tmp ${CLAVORA_MSI}
  DEPENDS clavora ${CMAKE_SOURCE_DIR}/packaging/windows/clavora.wxs ${CLAVORA_ICON}
  COMMENT "Packaging ${CLAVORA_MSI}"
  VERBATIM)
add_custom_target(clavora-msi ALL DEPENDS ${CLAVORA_MSI})

# ---- tests, run under Wine by the Linux build's ctest -------------------------------------
set(CLAVORA_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (Debian's googletest package)")
if(EXISTS ${CLAVORA_GTEST_SOURCE}/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${CLAVORA_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

  set(CLAVORA_TEST_BIN_DIR ${CMAKE_BINARY_DIR}/tests)
  add_executable(clavora-unit-tests
    tests/unit/asset_table_test.cpp
    tests/unit/builtin_table_test.cpp
    tests/unit/context_test.cpp
    tests/unit/crash_recovery_test.cpp
    tests/unit/icon_test.cpp
    tests/unit/resolve_test.cpp
    tests/unit/shell_info_test.cpp
    tests/unit/storage_guard_test.cpp
    tests/unit/uri_test.cpp
    tests/unit/webview2_storage_test.cpp
    tests/unit/webview_start_test.cpp
    tests/unit/win/data_dirs_test.cpp
    tests/unit/win/paths_test.cpp
    tests/unit/win/webview2_rules_test.cpp
    tests/unit/win/wide_text_test.cpp
    tests/unit/win/write_probe_test.cpp)
  set_target_properties(clavora-unit-tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CLAVORA_TEST_BIN_DIR})
  target_link_libraries(clavora-unit-tests PRIVATE clavora_core clavora_assets GTest::gtest_main clavora_warnings)
  target_link_options(clavora-unit-tests PRIVATE -static)
  # Wine shows this machine's root folder as drive Z:.
  target_compile_definitions(clavora-unit-tests PRIVATE
    CLAVORA_TEST_DIST_DIR="Z:${CLAVORA_UI_DIST}" CLAVORA_TEST_ICON="Z:${CLAVORA_ICON}" CLAVORA_ZLIB_ASSETS=1)

  # Reads the dialogs and windows of other programs, as a user would see them.
  add_executable(clavora-window-probe tests/windows/window_probe.cpp)
  set_target_properties(clavora-window-probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CLAVORA_TEST_BIN_DIR})
  target_link_libraries(clavora-window-probe PRIVATE clavora_warnings user32)
  target_link_options(clavora-window-probe PRIVATE -municode -static)
  # Stands in for WebView2Loader.dll and the runtime behind it, so that the
  # window and its web view glue run under Wine. Its stub classes are made
  # from the SDK header the host is built against.
  find_program(CLAVORA_PYTHON python3 REQUIRED)
  set(CLAVORA_STAND_IN_INTERFACES
    ICoreWebView2Environment10 ICoreWebView2ControllerOptions ICoreWebView2Controller ICoreWebView2_4
    ICoreWebView2Settings6 ICoreWebView2WebResourceRequestedEventArgs ICoreWebView2WebResourceRequest
    ICoreWebView2WebResourceResponse ICoreWebView2NavigationStartingEventArgs
    ICoreWebView2NewWindowRequestedEventArgs ICoreWebView2ProcessFailedEventArgs
    ICoreWebView2BrowserProcessExitedEventArgs ICoreWebView2DownloadStartingEventArgs
    ICoreWebView2DownloadOperation ICoreWebView2WebMessageReceivedEventArgs)
  add_custom_command(
    OUTPUT ${CLAVORA_GEN_DIR}/stand_in_stubs.hpp
    COMMAND ${CLAVORA_PYTHON} ${CMAKE_SOURCE_DIR}/tests/windows/stand_in_stubs.py
            ${CLAVORA_WEBVIEW2_DIR}/include/WebView2.h ${CLAVORA_GEN_DIR}/stand_in_stubs.hpp
            ${CLAVORA_STAND_IN_INTERFACES}
    DEPENDS ${CMAKE_SOURCE_DIR}/tests/windows/stand_in_stubs.py ${CLAVORA_WEBVIEW2_DIR}/include/WebView2.h
    COMMENT "Stub classes of the stand-in WebView2 runtime"
    VERBATIM)
  add_library(clavora-fake-webview2 SHARED tests/windows/fake_webview2_loader.cpp ${CLAVORA_GEN_DIR}/stand_in_stubs.hpp)
  set_target_properties(clavora-fake-webview2 PROPERTIES
    OUTPUT_NAME WebView2Loader PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${CLAVORA_TEST_BIN_DIR}/fake-loader)
  target_include_directories(clavora-fake-webview2 PRIVATE ${CLAVORA_GEN_DIR})
  target_link_libraries(clavora-fake-webview2 PRIVATE clavora_webview2_sdk clavora_warnings ole32 user32)
  target_link_options(clavora-fake-webview2 PRIVATE -static)

  add_custom_target(clavora-windows-tests ALL
    DEPENDS clavora-unit-tests clavora-window-probe clavora-fake-webview2)
else()
  message(WARNING "GoogleTest sources not found in ${CLAVORA_GTEST_SOURCE}: the Windows tests are not built")
endif()
