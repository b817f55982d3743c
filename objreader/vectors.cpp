// Float-triple arithmetic for the normal computations.
#include <cmath>

#include "objreader/reader.h"

// Summed in double and not rounded, so an angle test sees the unrounded value.
double dot3(const float* a, const float* b)
{
    return double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2];
}

// out must be neither a nor b.
void cross3(const float* a, const float* b, float* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// A zero triple stays zero.
void normalize3(float* v)
{
    float length = float(std::sqrt(dot3(v, v)));
    if (length > 0) {
        v[0] /= length;
        v[1] /= length;
        v[2] /= length;
    }
}
