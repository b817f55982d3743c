// The browser build's engine sources may make no GL call that the display-list layer does not
// take (listlayer.h): inside a list such a call would run once, while the list is built, instead
// of each time it is called. Every other call that the GL compiles into lists, and GLU's calls that
// draw or set matrices, are poisoned here and do not compile. Calls the GL never puts in a list
// (queries, pixel storage and read-back, texture names, client arrays, flush and finish) stay.
// When an engine source needs a new call, teach the layer to record it and remove it from here.
#pragma once

#pragma GCC poison glAccum glActiveTexture glActiveTextureARB glArrayElement glBitmap glBlendColor glBlendEquation
#pragma GCC poison glBlendEquationSeparateATI glClear glClearAccum glClearDepth glClearIndex
#pragma GCC poison glClearStencil glClipPlane glColor3b glColor3bv glColor3d glColor3dv glColor3f glColor3fv
#pragma GCC poison glColor3i glColor3iv glColor3s glColor3sv glColor3ub glColor3ubv glColor3ui glColor3uiv
#pragma GCC poison glColor3us glColor3usv glColor4b glColor4bv glColor4d glColor4dv glColor4i glColor4iv glColor4s
#pragma GCC poison glColor4sv glColor4ub glColor4ubv glColor4ui glColor4uiv glColor4us glColor4usv glColorMask
#pragma GCC poison glColorSubTable glColorTable glColorTableParameterfv glColorTableParameteriv
#pragma GCC poison glCompressedTexImage1D glCompressedTexImage2D glCompressedTexImage3D glCompressedTexSubImage1D
#pragma GCC poison glCompressedTexSubImage2D glCompressedTexSubImage3D glConvolutionFilter1D glConvolutionFilter2D
#pragma GCC poison glConvolutionParameterf glConvolutionParameterfv glConvolutionParameteri glConvolutionParameteriv
#pragma GCC poison glCopyColorSubTable glCopyColorTable glCopyConvolutionFilter1D glCopyConvolutionFilter2D
#pragma GCC poison glCopyPixels glCopyTexImage1D glCopyTexImage2D glCopyTexSubImage1D glCopyTexSubImage2D
#pragma GCC poison glCopyTexSubImage3D glDepthFunc glDepthRange glDrawArrays glDrawBuffer glDrawElements
#pragma GCC poison glDrawPixels glDrawRangeElements glEdgeFlag glEdgeFlagv glEvalCoord1d glEvalCoord1dv
#pragma GCC poison glEvalCoord1f glEvalCoord1fv glEvalCoord2d glEvalCoord2dv glEvalCoord2f glEvalCoord2fv
#pragma GCC poison glEvalMesh1 glEvalMesh2 glEvalPoint1 glEvalPoint2 glFogf glFogfv glFogi glFogiv glFrustum glHint
#pragma GCC poison glHistogram glIndexMask glIndexd glIndexdv glIndexf glIndexfv glIndexi glIndexiv glIndexs
#pragma GCC poison glIndexsv glIndexub glIndexubv glInitNames glLightModelf glLightModeliv glLightf glLighti
#pragma GCC poison glLightiv glLineStipple glLineWidth glLoadMatrixd glLoadName glLoadTransposeMatrixd
#pragma GCC poison glLoadTransposeMatrixf glLogicOp glMap1d glMap1f glMap2d glMap2f glMapGrid1d glMapGrid1f
#pragma GCC poison glMapGrid2d glMapGrid2f glMateriali glMaterialiv glMinmax glMultMatrixd
#pragma GCC poison glMultTransposeMatrixd glMultTransposeMatrixf glMultiTexCoord1d glMultiTexCoord1dARB
#pragma GCC poison glMultiTexCoord1dv glMultiTexCoord1dvARB glMultiTexCoord1f glMultiTexCoord1fARB
#pragma GCC poison glMultiTexCoord1fv glMultiTexCoord1fvARB glMultiTexCoord1i glMultiTexCoord1iARB
#pragma GCC poison glMultiTexCoord1iv glMultiTexCoord1ivARB glMultiTexCoord1s glMultiTexCoord1sARB
#pragma GCC poison glMultiTexCoord1sv glMultiTexCoord1svARB glMultiTexCoord2d glMultiTexCoord2dARB
#pragma GCC poison glMultiTexCoord2dv glMultiTexCoord2dvARB glMultiTexCoord2f glMultiTexCoord2fARB
#pragma GCC poison glMultiTexCoord2fv glMultiTexCoord2fvARB glMultiTexCoord2i glMultiTexCoord2iARB
#pragma GCC poison glMultiTexCoord2iv glMultiTexCoord2ivARB glMultiTexCoord2s glMultiTexCoord2sARB
#pragma GCC poison glMultiTexCoord2sv glMultiTexCoord2svARB glMultiTexCoord3d glMultiTexCoord3dARB
#pragma GCC poison glMultiTexCoord3dv glMultiTexCoord3dvARB glMultiTexCoord3f glMultiTexCoord3fARB
#pragma GCC poison glMultiTexCoord3fv glMultiTexCoord3fvARB glMultiTexCoord3i glMultiTexCoord3iARB
#pragma GCC poison glMultiTexCoord3iv glMultiTexCoord3ivARB glMultiTexCoord3s glMultiTexCoord3sARB
#pragma GCC poison glMultiTexCoord3sv glMultiTexCoord3svARB glMultiTexCoord4d glMultiTexCoord4dARB
#pragma GCC poison glMultiTexCoord4dv glMultiTexCoord4dvARB glMultiTexCoord4f glMultiTexCoord4fARB
#pragma GCC poison glMultiTexCoord4fv glMultiTexCoord4fvARB glMultiTexCoord4i glMultiTexCoord4iARB
#pragma GCC poison glMultiTexCoord4iv glMultiTexCoord4ivARB glMultiTexCoord4s glMultiTexCoord4sARB
#pragma GCC poison glMultiTexCoord4sv glMultiTexCoord4svARB glNormal3b glNormal3bv glNormal3d glNormal3dv glNormal3i
#pragma GCC poison glNormal3iv glNormal3s glNormal3sv glPassThrough glPixelMapfv glPixelMapuiv glPixelMapusv
#pragma GCC poison glPixelTransferf glPixelTransferi glPixelZoom glPointSize glPolygonMode glPolygonOffset
#pragma GCC poison glPolygonStipple glPopAttrib glPopName glPrioritizeTextures glPushAttrib glPushName glRasterPos2d
#pragma GCC poison glRasterPos2dv glRasterPos2f glRasterPos2fv glRasterPos2i glRasterPos2iv glRasterPos2s
#pragma GCC poison glRasterPos2sv glRasterPos3d glRasterPos3dv glRasterPos3f glRasterPos3fv glRasterPos3i
#pragma GCC poison glRasterPos3iv glRasterPos3s glRasterPos3sv glRasterPos4d glRasterPos4dv glRasterPos4f
#pragma GCC poison glRasterPos4fv glRasterPos4i glRasterPos4iv glRasterPos4s glRasterPos4sv glReadBuffer glRectd
#pragma GCC poison glRectdv glRectf glRectfv glRecti glRectiv glRects glRectsv glResetHistogram glResetMinmax
#pragma GCC poison glRotated glSampleCoverage glScaled glScalef glScissor glSeparableFilter2D glStencilFunc
#pragma GCC poison glStencilMask glStencilOp glTexCoord1d glTexCoord1dv glTexCoord1f glTexCoord1fv glTexCoord1i
#pragma GCC poison glTexCoord1iv glTexCoord1s glTexCoord1sv glTexCoord2d glTexCoord2dv glTexCoord2i glTexCoord2iv
#pragma GCC poison glTexCoord2s glTexCoord2sv glTexCoord3d glTexCoord3dv glTexCoord3f glTexCoord3fv glTexCoord3i
#pragma GCC poison glTexCoord3iv glTexCoord3s glTexCoord3sv glTexCoord4d glTexCoord4dv glTexCoord4f glTexCoord4fv
#pragma GCC poison glTexCoord4i glTexCoord4iv glTexCoord4s glTexCoord4sv glTexEnvf glTexEnvfv glTexEnvi glTexEnviv
#pragma GCC poison glTexGend glTexGendv glTexGenf glTexGenfv glTexGeni glTexGeniv glTexImage1D glTexImage2D
#pragma GCC poison glTexImage3D glTexParameterf glTexParameterfv glTexParameteriv glTexSubImage1D glTexSubImage2D
#pragma GCC poison glTexSubImage3D glTranslated glVertex2d glVertex2dv glVertex2fv glVertex2i glVertex2iv glVertex2s
#pragma GCC poison glVertex2sv glVertex3d glVertex3dv glVertex3i glVertex3iv glVertex3s glVertex3sv glVertex4d
#pragma GCC poison glVertex4dv glVertex4f glVertex4fv glVertex4i glVertex4iv glVertex4s glVertex4sv glViewport
#pragma GCC poison gluOrtho2D gluPickMatrix gluBuild1DMipmaps gluBuild1DMipmapLevels gluBuild2DMipmapLevels
#pragma GCC poison gluBuild3DMipmaps gluBuild3DMipmapLevels gluSphere gluCylinder gluDisk gluPartialDisk
#pragma GCC poison gluBeginCurve gluEndCurve gluBeginSurface gluEndSurface gluBeginTrim gluEndTrim gluNurbsCurve
#pragma GCC poison gluNurbsSurface gluPwlCurve
