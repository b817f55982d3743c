/* GLU's GL calls fitted to Windows: included into every C file of GLU when tools/build-windows.sh
   builds it. Its mipmap code needs the enums of glext.h, which Windows' GL 1.1 header lacks, and its
   3D mipmaps call glTexImage3D, which opengl32.dll does not export: those become no-ops (the show
   builds 2D mipmaps only). */
#include <GL/gl.h>
#include <GL/glext.h>

#define glTexImage3D(...) ((void)0)
