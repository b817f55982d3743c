// The GL as the engine calls it. Every engine source reaches the GL through this header, so that
// the browser build (ZELVA_GL_LIST_LAYER, set for the engine alone) routes its calls through the
// display-list layer, which WebGL needs, and refuses to compile any call the layer does not take.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#ifdef ZELVA_GL_LIST_LAYER
#include "platform/webgl/listlayer.h"
#include "platform/webgl/readpixels.h"
#include "platform/webgl/poison.h"
#endif
