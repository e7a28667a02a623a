# The compile flags of this project's own targets, and of no one else's:
# GoogleTest, built from source for the cross build, keeps its own. Every
# target of the project links qz_flags, most of them through qz_model,
# qz_abi_headers or qz_test_support.
add_library(qz_flags INTERFACE)
# The same floating-point contract on every build; SSE2 on 32-bit Windows
# so doubles are IEEE doubles, not x87 extended values (x86-64 has SSE2
# arithmetic by default).
target_compile_options(qz_flags INTERFACE -Wall -Wextra -ffp-contract=off)
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  target_compile_options(qz_flags INTERFACE -msse2 -mfpmath=sse)
endif()
# Natively in every build type, the debug information of what installs:
# the shared library, whose debug information installing splits off
# (packaging/CMakeLists.txt), the seeded library and qzmap. src/ and
# tools/qzmap add these flags to their own targets; test programs,
# benchmarks and fuzz targets go without in Release, where it cost a
# quarter to a third of their compile time and nothing reads it. The DLLs'
# PDBs come from clang's CodeView and the link (src/boundary/CMakeLists.txt).
set(QZ_SHIPPED_DEBUG_FLAGS "")
if(NOT WIN32)
  set(QZ_SHIPPED_DEBUG_FLAGS -g)
endif()

# The shipped DLL's tree: code that needs no C++ runtime support, so the DLL
# links none (src/boundary/CMakeLists.txt): no exceptions or RTTI, and
# function-local statics without guards. The library takes no locks, and
# its one such static, the detected SIMD level, comes out the same
# whichever thread sets it. Built by clang for mingw-w64 and linked by lld
# (cmake/clang-mingw-*.cmake), whose PDB holds every function with its
# lines: CodeView, with the source folder mapped to a fixed root so the
# objects hold no path of this machine's folders. Functions with arrays or
# address-taken locals carry a stack cookie (src/boundary/stack_guard.cpp).
if(WIN32 AND QZ_LIBRARY_ONLY)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The shipped DLL is built by clang and lld: "
                        "configure with cmake/clang-mingw-${CMAKE_SYSTEM_PROCESSOR}.cmake")
  endif()
  target_compile_options(qz_flags INTERFACE
    "$<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions;-fno-rtti;-fno-threadsafe-statics>"
    -gcodeview -g -fstack-protector-strong
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-compilation-dir=.)
  # Nor the folder of this checkout: the compile line clang records in the
  # PDB names the sources through a link in the build folder (a launcher
  # given before any other, such as ccache, still runs: it comes after).
  set(source_link qz-source)
  file(CREATE_LINK ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/${source_link} SYMBOLIC)
  foreach(lang C CXX)
    set(CMAKE_${lang}_COMPILER_LAUNCHER
        ${PROJECT_SOURCE_DIR}/cmake/compile_through_source_link.sh ${PROJECT_SOURCE_DIR}
        ${source_link} ${CMAKE_${lang}_COMPILER_LAUNCHER})
  endforeach()
endif()
