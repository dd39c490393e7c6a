# The build-time asset packer alone, built for this machine: the Windows
# cross-build runs it to make its asset table and icon sources.
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
pkg_check_modules(BROTLIDEC REQUIRED IMPORTED_TARGET libbrotlidec)
pkg_check_modules(BROTLIENC REQUIRED IMPORTED_TARGET libbrotlienc)

add_library(clavora_pack_core STATIC src/core/asset_table.cpp)
target_include_directories(clavora_pack_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(clavora_pack_core PRIVATE clavora_warnings)

add_executable(clavora-pack tools/pack_assets.cpp)
set_target_properties(clavora-pack PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
target_link_libraries(clavora-pack PRIVATE clavora_pack_core PkgConfig::BROTLIENC PkgConfig::BROTLIDEC ZLIB::ZLIB
                      clavora_warnings)
