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
