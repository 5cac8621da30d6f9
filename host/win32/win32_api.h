// The Windows headers as the Windows host includes them.
//
// The build predefines APIENTRY and WINGDIAPI for every target so that
// <GL/gl.h> elsewhere in the program does not drag in <windows.h> (whose
// macros would rename functions such as DrawText or LoadImage in some
// translation units only). The host's own files want the real definitions.
#pragma once

#undef APIENTRY
#undef WINGDIAPI

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
// <mmsystem.h> needs the types of <windows.h>: the order stays.
// clang-format off
#include <windows.h>
#include <mmsystem.h>
// clang-format on
