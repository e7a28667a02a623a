#include "dll_under_test.hpp"

#include <vector>

#if defined(__i386__)
// A standalone thunk, so the compiler cannot move code between the pushes,
// the call and the reading of ESP. Pushes count argument words, last to
// first, after moving ESP down to a 16-byte boundary and then by pad bytes,
// so that ESP at the call has the residue the caller asked for. Returns ESP
// after the call minus ESP before the pushes.
// int32_t qz_call_with_pad(const void* fn, const uint32_t* args, uint32_t count, uint32_t pad)
asm(R"(
    .text
    .globl _qz_call_with_pad
_qz_call_with_pad:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 20(%esp), %eax
    movl 24(%esp), %esi
    movl 28(%esp), %ecx
    movl 32(%esp), %edx
    movl %esp, %ebp
    andl $-16, %esp
    subl %edx, %esp
    movl %esp, %ebx
    testl %ecx, %ecx
    jz 2f
1:  pushl -4(%esi,%ecx,4)
    decl %ecx
    jnz 1b
2:  call *%eax
    movl %esp, %eax
    subl %ebx, %eax
    movl %ebp, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");

extern "C" std::int32_t qz_call_with_pad(const void* fn, const std::uint32_t* args,
                                         std::uint32_t count, std::uint32_t pad);
#endif

namespace qz::win32 {

HMODULE libraryUnderTest() {
  static const HMODULE library = LoadLibraryW(L"QZRandomMapFuncs.dll");
  return library;
}

FARPROC exportNamed(const char* decoratedName) {
  const HMODULE library = libraryUnderTest();
  return library ? GetProcAddress(library, decoratedName) : nullptr;
}

#if defined(__i386__)
std::int32_t stackDeltaOfCall(FARPROC fn, const std::vector<std::uint32_t>& args,
                              std::uint32_t pad) {
  return qz_call_with_pad(reinterpret_cast<const void*>(fn), args.data(),
                          static_cast<std::uint32_t>(args.size()), pad);
}
#endif

}  // namespace qz::win32
