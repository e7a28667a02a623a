#include "dll_under_test.hpp"

#include <vector>

// A standalone thunk, so the compiler cannot move code between the pushes,
// the call and the reading of ESP.
// int32_t qz_stack_delta(const void* fn, const uint32_t* args, uint32_t count)
asm(R"(
    .text
    .globl _qz_stack_delta
_qz_stack_delta:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 20(%esp), %eax
    movl 24(%esp), %esi
    movl 28(%esp), %ecx
    movl %esp, %ebx
    testl %ecx, %ecx
    jz 2f
1:  pushl -4(%esi,%ecx,4)
    decl %ecx
    jnz 1b
2:  call *%eax
    movl %esp, %eax
    subl %ebx, %eax
    movl %ebx, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");

extern "C" std::int32_t qz_stack_delta(const void* fn, const std::uint32_t* args,
                                       std::uint32_t count);

namespace qz::win32 {

HMODULE libraryUnderTest() {
  static const HMODULE library = LoadLibraryW(L"QZRandomMapFuncs.dll");
  return library;
}

FARPROC exportNamed(const char* decoratedName) {
  const HMODULE library = libraryUnderTest();
  return library ? GetProcAddress(library, decoratedName) : nullptr;
}

std::int32_t stackDeltaOfCall(FARPROC fn, const std::vector<std::uint32_t>& args) {
  return qz_stack_delta(reinterpret_cast<const void*>(fn), args.data(),
                        static_cast<std::uint32_t>(args.size()));
}

}  // namespace qz::win32
