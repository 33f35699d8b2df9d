#pragma once
// Bullet's 3-vector and 3x3 arithmetic on four lanes at once, for the joint code that runs every
// step on every joint. Each lane does exactly the scalar operations of the btVector3 / btMatrix3x3
// expression it stands for, in the same order and precision (no reassociation, no fused multiply-
// add), so the results are the same bits; the fourth lane is spare. Only engine/physics sources
// include this header.
#include <LinearMath/btMatrix3x3.h>

#include <cstring>

namespace engine::lanes {

typedef btScalar Lanes __attribute__((vector_size(4 * sizeof(btScalar))));
// Inlined so that the lanes stay in registers.
#define LANES_INLINE [[gnu::always_inline]] inline

// The three components and the spare fourth btVector3 keeps beside them, in one load. No lane
// ever takes from the spare one, so whatever it holds never reaches the three.
LANES_INLINE Lanes Load(const btVector3& v) {
    static_assert(sizeof(btVector3) == sizeof(Lanes));
    Lanes out;
    std::memcpy(&out, &v, sizeof out);
    return out;
}
LANES_INLINE btVector3 Store(Lanes v) { return btVector3(v[0], v[1], v[2]); }
LANES_INLINE Lanes Splat(btScalar s) { return Lanes{s, s, s, s}; }
// (v[a], v[b], v[c], spare)
template <int a, int b, int c>
LANES_INLINE Lanes Swizzle(Lanes v) {
#if defined(__clang__)
    return __builtin_shufflevector(v, v, a, b, c, 3);
#else
    typedef int Indices __attribute__((vector_size(4 * sizeof(int))));
    return __builtin_shuffle(v, Indices{a, b, c, 3});
#endif
}
// As btVector3::dot and btVector3::cross.
LANES_INLINE btScalar Dot(Lanes a, Lanes b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
LANES_INLINE Lanes Cross(Lanes a, Lanes b) {
    return Swizzle<1, 2, 0>(a) * Swizzle<2, 0, 1>(b) - Swizzle<2, 0, 1>(a) * Swizzle<1, 2, 0>(b);
}

// A 3x3 matrix by rows.
struct Matrix {
    Lanes row[3];
};

LANES_INLINE Matrix Load(const btMatrix3x3& m) { return {{Load(m[0]), Load(m[1]), Load(m[2])}}; }
LANES_INLINE btMatrix3x3 Store(const Matrix& m) {
    btMatrix3x3 out;
    out[0] = Store(m.row[0]);
    out[1] = Store(m.row[1]);
    out[2] = Store(m.row[2]);
    return out;
}
LANES_INLINE Matrix Sum(const Matrix& a, const Matrix& b) {
    return {{a.row[0] + b.row[0], a.row[1] + b.row[1], a.row[2] + b.row[2]}};
}
LANES_INLINE Matrix Difference(const Matrix& a, const Matrix& b) {
    return {{a.row[0] - b.row[0], a.row[1] - b.row[1], a.row[2] - b.row[2]}};
}
LANES_INLINE Matrix Negated(const Matrix& m) {  // as scaled by -1
    const Lanes minusOne = Splat(-1);
    return {{m.row[0] * minusOne, m.row[1] * minusOne, m.row[2] * minusOne}};
}
// a * b, each entry summed as btMatrix3x3's product sums it: b[0][j] a[i][0] + b[1][j] a[i][1] + b[2][j] a[i][2].
LANES_INLINE Matrix Product(const Matrix& a, const Matrix& b) {
    auto row = [&](Lanes r) { return b.row[0] * Splat(r[0]) + b.row[1] * Splat(r[1]) + b.row[2] * Splat(r[2]); };
    return {{row(a.row[0]), row(a.row[1]), row(a.row[2])}};
}
LANES_INLINE Matrix Transposed(const Matrix& m) {
    auto column = [&](int i) { return Lanes{m.row[0][i], m.row[1][i], m.row[2][i], 0}; };
    return {{column(0), column(1), column(2)}};
}
// m * v from m's columns: the same sums as the rows' dot products.
LANES_INLINE Lanes ApplyColumns(const Matrix& columns, Lanes v) {
    return columns.row[0] * Splat(v[0]) + columns.row[1] * Splat(v[1]) + columns.row[2] * Splat(v[2]);
}
// m * v: the rows' dot products.
LANES_INLINE Lanes Apply(const Matrix& m, Lanes v) {
    return Lanes{Dot(m.row[0], v), Dot(m.row[1], v), Dot(m.row[2], v), 0};
}

}  // namespace engine::lanes
