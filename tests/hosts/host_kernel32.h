/*
 * The kernel32 functions the hosts call, declared here rather than through
 * windows.h: the MSVC-ABI host is built freestanding, without any SDK.
 */
#ifndef QZ_HOST_KERNEL32_H
#define QZ_HOST_KERNEL32_H

#include <stddef.h>
#include <stdint.h>

#define QZ_KERNEL32 __declspec(dllimport)
#define QZ_STD_OUTPUT_HANDLE ((uint32_t)-11)
#define QZ_STD_ERROR_HANDLE ((uint32_t)-12)

QZ_KERNEL32 void *__stdcall GetStdHandle(uint32_t which);
QZ_KERNEL32 int __stdcall WriteFile(void *file, const void *bytes, uint32_t count,
                                    uint32_t *written, void *overlapped);
QZ_KERNEL32 int __stdcall QueryPerformanceCounter(int64_t *count);
QZ_KERNEL32 int __stdcall QueryPerformanceFrequency(int64_t *frequency);
QZ_KERNEL32 void *__stdcall GetModuleHandleA(const char *name);
QZ_KERNEL32 void *__stdcall GetProcAddress(void *module, const char *name);
QZ_KERNEL32 void *__stdcall LoadLibraryW(const wchar_t *name);
QZ_KERNEL32 __declspec(noreturn) void __stdcall ExitProcess(uint32_t status);

#endif /* QZ_HOST_KERNEL32_H */
