/* The entry point of a host built with its C runtime. */
#include "host_exports.h"

int main(void) { return qzHostMain(); }
