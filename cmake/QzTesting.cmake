# Test helpers. On the cross build every test runs under Wine, in one prefix
# inside the build tree, kept warm by a fixture that starts wineserver once.
# A 32-bit prefix cannot run 64-bit programs, and with wine64 installed a
# new prefix is 64-bit unless told otherwise: each tree names its kind.
# Scripts run programs with the tree's loader, QZ_WINE.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(QZ_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix64)
  set(QZ_WINE_ARCH win64)
else()
  set(QZ_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  set(QZ_WINE_ARCH win32)
endif()
set(QZ_WINE_ENV
    "WINEPREFIX=${QZ_WINE_PREFIX}"
    "WINEARCH=${QZ_WINE_ARCH}"
    "QZ_WINE=${CMAKE_CROSSCOMPILING_EMULATOR}"
    "WINEDEBUG=-all"
    "WINEDLLOVERRIDES=mscoree,mshtml=")
# For tests that read back the preview's calls: the stand-in opengl32.dll
# beside the programs instead of Wine's builtin one.
set(QZ_STANDIN_OVERRIDE "WINEDLLOVERRIDES=mscoree,mshtml=\\;opengl32=n,b")

# qz_add_test(NAME name COMMAND cmd... [ENVIRONMENT var=value...])
# Later ENVIRONMENT entries win over the Wine defaults; PARSE_ARGV keeps an
# escaped semicolon inside a value (WINEDLLOVERRIDES=a=\\;b=n).
function(qz_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 T "" "NAME" "COMMAND;ENVIRONMENT")
  add_test(NAME ${T_NAME} COMMAND ${T_COMMAND})
  if(CMAKE_CROSSCOMPILING)
    set_tests_properties(${T_NAME} PROPERTIES FIXTURES_REQUIRED wine
                         ENVIRONMENT "${QZ_WINE_ENV}")
  endif()
  if(T_ENVIRONMENT)
    set_property(TEST ${T_NAME} APPEND PROPERTY ENVIRONMENT ${T_ENVIRONMENT})
  endif()
endfunction()

# qz_unit_test(name sources... LIBS libs...): a GoogleTest program, one test.
function(qz_unit_test name)
  cmake_parse_arguments(U "" "" "LIBS" ${ARGN})
  add_executable(${name} ${U_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock qz_test_support ${U_LIBS})
  qz_add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES LABELS unit)
endfunction()

# Under LeakSanitizer, Mesa's software driver must stay loaded until exit:
# once eglTerminate (or glfwTerminate) unloads it, the blocks its globals
# still point to look leaked. Preloading it (after the ASan runtime, which
# must come first) keeps it resident; our own leaks are still reported.
# QZ_SANITIZER_GL_ENV is an ENVIRONMENT argument for qz_add_test, or empty.
set(QZ_SANITIZER_GL_ENV "")
if(QZ_SANITIZE AND NOT CMAKE_CROSSCOMPILING)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
  find_file(QZ_MESA_SWRAST swrast_dri.so PATHS /usr/lib/x86_64-linux-gnu/dri NO_DEFAULT_PATH)
  if(QZ_MESA_SWRAST)
    set(QZ_SANITIZER_GL_ENV ENVIRONMENT "LD_PRELOAD=${asan_runtime}:${QZ_MESA_SWRAST}")
  endif()
endif()
