// A DLL that carries winpthreads, as the posix thread model's static
// runtime puts it into any DLL that uses it: what the host-process checks
// must tell apart from the shipped DLL.
#include <pthread.h>

extern "C" __declspec(dllexport) unsigned long qzProbeThread() {
  return static_cast<unsigned long>(pthread_self());
}
