/*
 * What differs between the hosts is how they reach the DLL's exports (an
 * import library or GetProcAddress) and their entry point; everything else
 * is host_run.c.
 */
#ifndef QZ_HOST_EXPORTS_H
#define QZ_HOST_EXPORTS_H

#include "QZRandomMapFuncs.h"
#include "qz/export_names.h"

typedef struct QzExports {
#define QZ_EXPORT_FIELD(ordinal, name, argumentBytes, bufferCount) __typeof__(&name) name;
  QZ_EXPORT_LIST(QZ_EXPORT_FIELD)
#undef QZ_EXPORT_FIELD
} QzExports;

/* The binding: every export, or null once the reason is on stderr. */
const QzExports *qzHostExports(void);

/* Every case of host_cases.h through the binding, reported on stdout;
   returns the exit status. */
int qzHostMain(void);

/* One line on stderr. */
void qzHostError(const char *first, const char *second);

#endif /* QZ_HOST_EXPORTS_H */
