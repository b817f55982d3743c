// The GL's three matrix stacks (modelview, projection, texture) as the browser's list layer keeps
// them: WebGL has none, and the shader path draws with these.
#pragma once

#include <GL/gl.h>

#include <array>
#include <vector>

// Sixteen values in the GL's order, column after column.
using Matrix4 = std::array<GLfloat, 16>;

struct MatrixStacks {
    std::vector<Matrix4> modelview, projection, texture;  // each holds its top last, never empty
    GLenum mode = GL_MODELVIEW;
    // Counts the changes of each stack's top, so that a drawer uploads only what moved.
    unsigned modelviewChanges = 0, projectionChanges = 0, textureChanges = 0;
    MatrixStacks();
};

Matrix4 identityMatrix();
// a * b, as the GL multiplies the current matrix by another.
Matrix4 multiplied(const Matrix4& a, const Matrix4& b);

// The top of the stack a mode names (the modelview's for an unknown mode).
const Matrix4& topOf(const MatrixStacks& stacks, GLenum mode);

void setMatrixMode(MatrixStacks& stacks, GLenum mode);
void loadMatrix(MatrixStacks& stacks, const Matrix4& m);
void multiplyMatrix(MatrixStacks& stacks, const Matrix4& m);
// Push and pop as the GL does: a full stack or a stack of one is left alone.
void pushMatrix(MatrixStacks& stacks);
void popMatrix(MatrixStacks& stacks);

// The matrices of the GL's and GLU's calls, multiplied into the current one by the caller.
Matrix4 translation(GLfloat x, GLfloat y, GLfloat z);
// Degrees about the axis (x, y, z); the identity for an axis of no length, as the GL leaves it.
Matrix4 rotation(GLfloat degrees, GLfloat x, GLfloat y, GLfloat z);
Matrix4 orthographic(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar);
// GLU's: the identity where GLU would change nothing (no depth range, no angle, no aspect).
Matrix4 perspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
Matrix4 lookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY, GLdouble centreZ,
               GLdouble upX, GLdouble upY, GLdouble upZ);

// m * (x, y, z, w).
std::array<GLfloat, 4> transformed(const Matrix4& m, const GLfloat* xyzw);
// The upper left 3x3 of m times (x, y, z): how the GL turns a spot direction.
std::array<GLfloat, 3> turned(const Matrix4& m, const GLfloat* xyz);
// The matrix that takes normals to eye space: the inverse transpose of m's upper left 3x3, nine
// values column after column (zeros when m's 3x3 has no inverse).
std::array<GLfloat, 9> normalMatrix(const Matrix4& m);
