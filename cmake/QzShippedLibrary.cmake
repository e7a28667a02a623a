# The shipped DLL in a tree of tests, tools and benchmarks for Windows.
#
# The DLL a host ships is built by a library-only tree of its own
# (QZ_SHIPPED_TREE): clang and lld for mingw-w64, no C runtime start-up,
# stripped, with its full PDB. That tree is built and installed into
# QZ_SHIPPED_PREFIX as part of this one, and this tree takes the installed
# files as a host does: the DLL, copied beside the programs in bin/, and
# the import libraries. Its own programs keep the posix thread model that
# GoogleTest needs.
#
# Defines the imported target QZRandomMapFuncs, qz_msvc_import_lib (the
# installed QZRandomMapFuncs.lib, QZ_MSVC_IMPORT_LIB), QZ_INSTALLED_MSVC_DEF
# (the installed .def for MSVC-style tools), QZ_PDB_FILE and QZ_LINK_MAP.
include(ExternalProject)

set(QZ_SHIPPED_TREE ${CMAKE_BINARY_DIR}/shipped CACHE INTERNAL "The shipped DLL's build tree")
set(QZ_SHIPPED_PREFIX ${QZ_SHIPPED_TREE}/prefix CACHE INTERNAL "Where that tree is installed")
set(shipped_dll ${CMAKE_BINARY_DIR}/bin/QZRandomMapFuncs.dll)
set(QZ_MSVC_IMPORT_LIB ${QZ_SHIPPED_PREFIX}/lib/QZRandomMapFuncs.lib
    CACHE INTERNAL "The MSVC-style import library of the DLL")
set(QZ_PDB_FILE ${QZ_SHIPPED_TREE}/bin/QZRandomMapFuncs.pdb CACHE INTERNAL "The PDB of the DLL")
set(QZ_LINK_MAP ${QZ_SHIPPED_TREE}/bin/QZRandomMapFuncs.map CACHE INTERNAL "The DLL's link map")
set(mingw_import_lib ${QZ_SHIPPED_PREFIX}/lib/libQZRandomMapFuncs.dll.a)
set(QZ_INSTALLED_MSVC_DEF ${QZ_SHIPPED_PREFIX}/lib/QZRandomMapFuncs-msvc.def
    CACHE INTERNAL "The installed .def for MSVC-style tools")

ExternalProject_Add(qz_shipped_library
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${QZ_SHIPPED_TREE}
  INSTALL_DIR ${QZ_SHIPPED_PREFIX}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/clang-mingw-${CMAKE_SYSTEM_PROCESSOR}.cmake
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
    -DQZ_LIBRARY_ONLY=ON
  # The inner build decides what is out of date.
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${QZ_SHIPPED_TREE}/bin/QZRandomMapFuncs.dll ${QZ_PDB_FILE} ${QZ_LINK_MAP})
# Beside the programs, which load it from their own folder.
ExternalProject_Add_Step(qz_shipped_library beside_programs
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QZ_SHIPPED_PREFIX}/bin/QZRandomMapFuncs.dll
          ${shipped_dll}
  DEPENDEES install
  ALWAYS ON
  # With the installed import libraries, for the links that take them.
  BYPRODUCTS ${shipped_dll} ${QZ_MSVC_IMPORT_LIB} ${mingw_import_lib} ${QZ_INSTALLED_MSVC_DEF})

add_library(QZRandomMapFuncs SHARED IMPORTED GLOBAL)
set_target_properties(QZRandomMapFuncs PROPERTIES
  IMPORTED_LOCATION ${shipped_dll}
  IMPORTED_IMPLIB ${mingw_import_lib}
  INTERFACE_INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/include)
add_dependencies(QZRandomMapFuncs qz_shipped_library)
add_custom_target(qz_msvc_import_lib DEPENDS qz_shipped_library)
