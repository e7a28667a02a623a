# qzmap_libpng: libpng with zlib, for the tool's codec and the tests that
# write pictures. Natively Debian's; for Windows libpng is cross-built once
# from Debian's source package into the build tree
# (scripts/build-mingw-libpng.sh), over Debian's mingw zlib, and both are
# linked in statically (a program carries them inside it, like the C++
# runtime).
include_guard(GLOBAL)
if(CMAKE_CROSSCOMPILING)
  set(QZ_MINGW_DEPS_DIR ${CMAKE_BINARY_DIR}/deps CACHE PATH "Where libraries cross-built for the tool go")
  execute_process(
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-mingw-libpng.sh
            ${PROJECT_SOURCE_DIR}/cmake/mingw-${CMAKE_SYSTEM_PROCESSOR}.cmake ${QZ_MINGW_DEPS_DIR}
    OUTPUT_VARIABLE libpng_prefix OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE libpng_status)
  if(NOT libpng_status EQUAL 0)
    message(FATAL_ERROR "libpng for ${CMAKE_SYSTEM_PROCESSOR} mingw could not be built (see above)")
  endif()
  find_library(QZ_PNG_ZLIB NAMES libz.a REQUIRED)
  add_library(qzmap_libpng STATIC IMPORTED GLOBAL)
  set_target_properties(qzmap_libpng PROPERTIES
    IMPORTED_LOCATION ${libpng_prefix}/lib/libpng16.a
    INTERFACE_INCLUDE_DIRECTORIES ${libpng_prefix}/include
    INTERFACE_LINK_LIBRARIES ${QZ_PNG_ZLIB})
else()
  find_package(PNG REQUIRED)
  find_package(ZLIB REQUIRED)
  add_library(qzmap_libpng INTERFACE)
  target_link_libraries(qzmap_libpng INTERFACE PNG::PNG ZLIB::ZLIB)
endif()
