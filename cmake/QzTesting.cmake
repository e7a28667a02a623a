# Test helpers. On the cross build every test runs under Wine, in one prefix
# inside the build tree, kept warm by a fixture that starts wineserver once.
set(QZ_WINE_ENV
    "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix"
    "WINEDEBUG=-all"
    "WINEDLLOVERRIDES=mscoree,mshtml=")

# qz_add_test(NAME name COMMAND cmd... [ENVIRONMENT var=value...])
function(qz_add_test)
  cmake_parse_arguments(T "" "NAME" "COMMAND;ENVIRONMENT" ${ARGN})
  add_test(NAME ${T_NAME} COMMAND ${T_COMMAND})
  set(env ${T_ENVIRONMENT})
  if(CMAKE_CROSSCOMPILING)
    set(env ${QZ_WINE_ENV} ${env})
    set_tests_properties(${T_NAME} PROPERTIES FIXTURES_REQUIRED wine)
  endif()
  if(env)
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}")
  endif()
endfunction()

# qz_unit_test(name sources... LIBS libs...): a GoogleTest program, one test.
function(qz_unit_test name)
  cmake_parse_arguments(U "" "" "LIBS" ${ARGN})
  add_executable(${name} ${U_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock ${U_LIBS})
  qz_add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES LABELS unit)
endfunction()
