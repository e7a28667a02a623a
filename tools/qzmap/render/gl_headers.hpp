// OpenGL 1.1 declarations; Windows' gl.h needs windows.h before it.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif
#include <GL/gl.h>
