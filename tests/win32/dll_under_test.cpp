#include "dll_under_test.hpp"

#include <vector>

// A standalone thunk, so the compiler cannot move code between the pushes,
// the call and the reading of the stack pointer. Returns the stack pointer
// after the call minus before the arguments were placed.
// int32_t qz_call_with_pad(const void* fn, const uintptr_t* args, uint32_t count, uint32_t pad)
#if defined(__i386__)
// Pushes count argument words, last to first, after moving ESP down to a
// 16-byte boundary and then by pad bytes, so that ESP at the call has the
// residue the caller asked for.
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
#elif defined(__x86_64__)
// The x64 convention: the words in 8-byte slots from a 16-byte aligned RSP
// (the first four slots are the callee's shadow space), the first four
// also in RCX, RDX, R8 and R9 and, for float arguments, in XMM0-XMM3. The
// convention fixes the alignment, so pad is not used.
asm(R"(
    .text
    .globl qz_call_with_pad
qz_call_with_pad:
    pushq %rbp
    pushq %rbx
    pushq %rsi
    pushq %rdi
    movq %rsp, %rbp
    movq %rcx, %rax
    movq %rdx, %rsi
    movl %r8d, %ecx
    movq %rcx, %rdx
    cmpq $4, %rdx
    jae 1f
    movq $4, %rdx
1:  leaq 15(,%rdx,8), %rdx
    andq $-16, %rdx
    andq $-16, %rsp
    subq %rdx, %rsp
    xorl %edx, %edx
2:  cmpq %rcx, %rdx
    jae 3f
    movq (%rsi,%rdx,8), %r10
    movq %r10, (%rsp,%rdx,8)
    incq %rdx
    jmp 2b
3:  movq (%rsp), %rcx
    movq 8(%rsp), %rdx
    movq 16(%rsp), %r8
    movq 24(%rsp), %r9
    movq %rcx, %xmm0
    movq %rdx, %xmm1
    movq %r8, %xmm2
    movq %r9, %xmm3
    movq %rsp, %rbx
    call *%rax
    movq %rsp, %rax
    subq %rbx, %rax
    movq %rbp, %rsp
    popq %rdi
    popq %rsi
    popq %rbx
    popq %rbp
    ret
)");
#endif

extern "C" std::int32_t qz_call_with_pad(const void* fn, const std::uintptr_t* args,
                                         std::uint32_t count, std::uint32_t pad);

namespace qz::win32 {

HMODULE libraryUnderTest() {
  static const HMODULE library = LoadLibraryW(L"QZRandomMapFuncs.dll");
  return library;
}

FARPROC exportNamed(const char* decoratedName) {
  const HMODULE library = libraryUnderTest();
  return library ? GetProcAddress(library, decoratedName) : nullptr;
}

std::int32_t stackDeltaOfCall(FARPROC fn, const std::vector<std::uintptr_t>& args,
                              std::uint32_t pad) {
  return qz_call_with_pad(reinterpret_cast<const void*>(fn), args.data(),
                          static_cast<std::uint32_t>(args.size()), pad);
}

}  // namespace qz::win32
