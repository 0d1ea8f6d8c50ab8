#pragma once
// The one place where OpenGL and EGL entry points come from. Every function is called through its
// prototype: the program links glvnd's libOpenGL and libEGL, which hand each call to the vendor
// library behind the current context (Mesa here). Only the core profile's header is included, so
// no call of the old compatibility profile compiles. Internal to platform/gfx.
#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>
