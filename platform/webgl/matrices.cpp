// The GL's matrix stacks and the matrices of its calls (see matrices.h). Matrices are built in
// double, as GLU builds its own, and kept in float, as the GL keeps them.
#include "platform/webgl/matrices.h"

#include <cmath>

namespace {

// As deep as the desktop GL's stacks go.
constexpr std::size_t kStackDepth = 32;

constexpr double kPi = 3.14159265358979323846;

// Hands back the stack itself, not a copy, so callers change it in place. A mode other than
// projection or texture means modelview.
std::vector<Matrix4>& stackOf(MatrixStacks& stacks)
{
    if (stacks.mode == GL_PROJECTION)
        return stacks.projection;
    if (stacks.mode == GL_TEXTURE)
        return stacks.texture;
    return stacks.modelview;
}

// Must pick the same stack as stackOf for every mode, or a change would be counted against a stack
// that did not move.
void noteChange(MatrixStacks& stacks)
{
    if (stacks.mode == GL_PROJECTION)
        ++stacks.projectionChanges;
    else if (stacks.mode == GL_TEXTURE)
        ++stacks.textureChanges;
    else
        ++stacks.modelviewChanges;
}

// Rows as written on paper, into the GL's column order.
Matrix4 fromRows(const double rows[4][4])
{
    Matrix4 m{};
    // The element at row 0, column 3 goes to m[12], so the last column on paper fills m[12] to
    // m[15].
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            m[column * 4 + row] = static_cast<GLfloat>(rows[row][column]);
    return m;
}

// out must not be a or b: out[0] is written before a[0] and b[0] are read.
void cross(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

void normalise(double v[3])
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A vector of no length stays zero; dividing it would fill it with NaNs.
    if (length == 0.0)
        return;
    for (int k = 0; k < 3; ++k)
        v[k] /= length;
}

}  // namespace

// One identity per stack makes back() valid from the start, and popMatrix keeps that last entry.
MatrixStacks::MatrixStacks()
    : modelview{identityMatrix()}, projection{identityMatrix()}, texture{identityMatrix()}
{
}

Matrix4 identityMatrix()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix4 multiplied(const Matrix4& a, const Matrix4& b)
{
    // The product is built apart from its operands, so multiplyMatrix may assign it over the
    // matrix it was made from.
    Matrix4 out{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            GLfloat sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[column * 4 + k];
            out[column * 4 + row] = sum;
        }
    }
    return out;
}

const Matrix4& topOf(const MatrixStacks& stacks, GLenum mode)
{
    if (mode == GL_PROJECTION)
        return stacks.projection.back();
    if (mode == GL_TEXTURE)
        return stacks.texture.back();
    return stacks.modelview.back();
}

void setMatrixMode(MatrixStacks& stacks, GLenum mode)
{
    // An unknown mode leaves the current one in force.
    if (mode == GL_MODELVIEW || mode == GL_PROJECTION || mode == GL_TEXTURE)
        stacks.mode = mode;
}

void loadMatrix(MatrixStacks& stacks, const Matrix4& m)
{
    stackOf(stacks).back() = m;
    noteChange(stacks);
}

void multiplyMatrix(MatrixStacks& stacks, const Matrix4& m)
{
    Matrix4& top = stackOf(stacks).back();
    // The new matrix goes on the right, so it acts on vertices first: after a translation and then
    // a rotation, a vertex is rotated, then moved.
    top = multiplied(top, m);
    noteChange(stacks);
}

void pushMatrix(MatrixStacks& stacks)
{
    std::vector<Matrix4>& stack = stackOf(stacks);
    // The new top equals the old one, so no change is counted. With one entry at the start, 31
    // pushes fit.
    if (stack.size() < kStackDepth)
        stack.push_back(stack.back());
}

void popMatrix(MatrixStacks& stacks)
{
    std::vector<Matrix4>& stack = stackOf(stacks);
    if (stack.size() > 1) {
        stack.pop_back();
        // The uncovered matrix may differ from the one removed, so this counts as a change even
        // when the two are equal.
        noteChange(stacks);
    }
}

Matrix4 translation(GLfloat x, GLfloat y, GLfloat z)
{
    Matrix4 m = identityMatrix();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

Matrix4 rotation(GLfloat degrees, GLfloat x, GLfloat y, GLfloat z)
{
    double axis[3] = {x, y, z};
    if (axis[0] == 0.0 && axis[1] == 0.0 && axis[2] == 0.0)
        return identityMatrix();
    // The formula below needs a unit axis; a longer one would also stretch what it turns.
    normalise(axis);
    const double radians = degrees * kPi / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double t = 1.0 - c;
    const double ax = axis[0], ay = axis[1], az = axis[2];
    // For 90 degrees about z, c is about 0 and s and t about 1, so (1, 0, 0) turns to (0, 1, 0).
    const double rows[4][4] = {{ax * ax * t + c, ax * ay * t - az * s, ax * az * t + ay * s, 0},
                               {ay * ax * t + az * s, ay * ay * t + c, ay * az * t - ax * s, 0},
                               {ax * az * t - ay * s, ay * az * t + ax * s, az * az * t + c, 0},
                               {0, 0, 0, 1}};
    return fromRows(rows);
}

Matrix4 orthographic(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar)
{
    // Equal planes would divide by zero below.
    if (left == right || bottom == top || zNear == zFar)
        return identityMatrix();
    // With left 0 and right 800, x = 0 lands on -1 and x = 800 on 1.
    const double rows[4][4] = {{2 / (right - left), 0, 0, -(right + left) / (right - left)},
                               {0, 2 / (top - bottom), 0, -(top + bottom) / (top - bottom)},
                               {0, 0, -2 / (zFar - zNear), -(zFar + zNear) / (zFar - zNear)},
                               {0, 0, 0, 1}};
    return fromRows(rows);
}

Matrix4 perspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    const double half = fovy / 2 * kPi / 180;
    const double sine = std::sin(half);
    const double depth = zFar - zNear;
    if (depth == 0 || sine == 0 || aspect == 0)
        return identityMatrix();
    const double f = std::cos(half) / sine;
    // The last row puts -z into w for the later divide. With zNear 1 and zFar 3, z = -1 gives -1/1
    // = -1 and z = -3 gives 3/3 = 1.
    const double rows[4][4] = {{f / aspect, 0, 0, 0},
                               {0, f, 0, 0},
                               {0, 0, -(zFar + zNear) / depth, -2 * zNear * zFar / depth},
                               {0, 0, -1, 0}};
    return fromRows(rows);
}

Matrix4 lookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY, GLdouble centreZ,
               GLdouble upX, GLdouble upY, GLdouble upZ)
{
    double forward[3] = {centreX - eyeX, centreY - eyeY, centreZ - eyeZ};
    double up[3] = {upX, upY, upZ};
    double side[3];
    normalise(forward);
    cross(forward, up, side);
    // The given up need not be square to forward, so side can come out shorter than one.
    normalise(side);
    // Replaces up with one square to both; side and forward are already unit length, so it needs
    // no normalising.
    cross(side, forward, up);
    const double rows[4][4] = {{side[0], side[1], side[2], 0},
                               {up[0], up[1], up[2], 0},
                               {-forward[0], -forward[1], -forward[2], 0},
                               {0, 0, 0, 1}};
    // The translation acts first and brings the eye to the origin. From (0, 0, 5) towards the
    // origin with y up, the origin lands at z = -5.
    return multiplied(fromRows(rows), translation(static_cast<GLfloat>(-eyeX), static_cast<GLfloat>(-eyeY),
                                                  static_cast<GLfloat>(-eyeZ)));
}

// With w = 0 the translation column drops out and xyzw is treated as a direction.
std::array<GLfloat, 4> transformed(const Matrix4& m, const GLfloat* xyzw)
{
    std::array<GLfloat, 4> out{};
    for (int row = 0; row < 4; ++row)
        out[row] = m[row] * xyzw[0] + m[4 + row] * xyzw[1] + m[8 + row] * xyzw[2] + m[12 + row] * xyzw[3];
    return out;
}

std::array<GLfloat, 3> turned(const Matrix4& m, const GLfloat* xyz)
{
    std::array<GLfloat, 3> out{};
    for (int row = 0; row < 3; ++row)
        out[row] = m[row] * xyz[0] + m[4 + row] * xyz[1] + m[8 + row] * xyz[2];
    return out;
}

std::array<GLfloat, 9> normalMatrix(const Matrix4& m)
{
    // a(row, column) of the upper left 3x3.
    auto a = [&m](int row, int column) { return static_cast<double>(m[column * 4 + row]); };
    // Cofactors: the inverse transpose is the cofactor matrix over the determinant.
    double cofactor[3][3];
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Taking the indices cyclically gives each cofactor its sign, with no separate plus
            // and minus pattern.
            const int r0 = (row + 1) % 3, r1 = (row + 2) % 3, c0 = (column + 1) % 3, c1 = (column + 2) % 3;
            cofactor[row][column] = a(r0, c0) * a(r1, c1) - a(r0, c1) * a(r1, c0);
        }
    }
    // Expands along the first row, reusing its cofactors.
    const double determinant = a(0, 0) * cofactor[0][0] + a(0, 1) * cofactor[0][1] + a(0, 2) * cofactor[0][2];
    std::array<GLfloat, 9> out{};
    if (determinant == 0.0)
        return out;
    // Scaling x by 2 gives determinant 2 and a first entry of 1/2, with 1 for y and z. Normals
    // therefore may need normalising afterwards.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            out[column * 3 + row] = static_cast<GLfloat>(cofactor[row][column] / determinant);
    return out;
}
