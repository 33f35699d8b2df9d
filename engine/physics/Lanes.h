#pragma once
// Bullet's 3-vector and 3x3 arithmetic on four lanes at once, for the joint code that runs every
// step on every joint. Each lane does exactly the scalar operations of the btVector3 / btMatrix3x3
// expression it stands for, in the same order and precision (no reassociation, no fused multiply-
// add), so the results are the same bits; the fourth lane is spare. Only engine/physics sources
// include this header.
#include <LinearMath/btMatrix3x3.h>
#include <LinearMath/btQuaternion.h>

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
// Lanes a, b, c, d of u then v (0-3 are u's, 4-7 are v's).
template <int a, int b, int c, int d>
LANES_INLINE Lanes Mix(Lanes u, Lanes v) {
#if defined(__clang__)
    return __builtin_shufflevector(u, v, a, b, c, d);
#else
    typedef int Indices __attribute__((vector_size(4 * sizeof(int))));
    return __builtin_shuffle(u, v, Indices{a, b, c, d});
#endif
}
// The three components of v into a btVector3 whose spare fourth stays as it was.
LANES_INLINE void StoreInto(btVector3& to, Lanes v) { to[0] = v[0], to[1] = v[1], to[2] = v[2]; }
// v with the sign of lanes a, b, c (those that are 1) turned, as unary minus turns it.
template <int a, int b, int c>
LANES_INLINE Lanes Negate(Lanes v) {
    typedef int Bits __attribute__((vector_size(sizeof(Lanes))));
    static_assert(sizeof(btScalar) == sizeof(int));
    constexpr int sign = static_cast<int>(0x80000000u);
    return (Lanes)((Bits)v ^ Bits{a * sign, b * sign, c * sign, 0});
}
// (v[a], v[b], v[c], spare)
template <int a, int b, int c>
LANES_INLINE Lanes Swizzle(Lanes v) {
    return Mix<a, b, c, 3>(v, v);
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
    const Lanes zero{0, 0, 0, 0};
    const Lanes xy01 = Mix<0, 4, 1, 5>(m.row[0], m.row[1]), z01 = Mix<2, 6, 3, 7>(m.row[0], m.row[1]);
    const Lanes xy2 = Mix<0, 4, 1, 5>(m.row[2], zero), z2 = Mix<2, 6, 3, 7>(m.row[2], zero);
    return {{Mix<0, 1, 4, 5>(xy01, xy2), Mix<2, 3, 6, 7>(xy01, xy2), Mix<0, 1, 4, 5>(z01, z2)}};
}
// m * v from m's columns: the same sums as the rows' dot products.
LANES_INLINE Lanes ApplyColumns(const Matrix& columns, Lanes v) {
    return columns.row[0] * Splat(v[0]) + columns.row[1] * Splat(v[1]) + columns.row[2] * Splat(v[2]);
}
// m * v: the rows' dot products, the products of each summed in order as btVector3::dot sums them.
LANES_INLINE Lanes Apply(const Matrix& m, Lanes v) {
    const Matrix products = Transposed({{m.row[0] * v, m.row[1] * v, m.row[2] * v}});
    return products.row[0] + products.row[1] + products.row[2];
}

// The rotation of an orthonormal basis: btMatrix3x3::getRotation's arithmetic, without the trip
// through a btMatrix3x3. Off the trace, the largest diagonal entry i leads, j and k following it.
template <int i>
LANES_INLINE btQuaternion RotationAbout(const Matrix& m) {
    constexpr int j = (i + 1) % 3, k = (i + 2) % 3;
    auto e = [&](int r, int c) { return m.row[r][c]; };
    btScalar t[4];
    btScalar s = btSqrt(e(i, i) - e(j, j) - e(k, k) + btScalar(1.0));
    t[i] = s * btScalar(0.5);
    s = btScalar(0.5) / s;
    t[3] = (e(k, j) - e(j, k)) * s;
    t[j] = (e(j, i) + e(i, j)) * s;
    t[k] = (e(k, i) + e(i, k)) * s;
    return btQuaternion(t[0], t[1], t[2], t[3]);
}
inline btQuaternion Rotation(const Matrix& m) {
    const btScalar m00 = m.row[0][0], m11 = m.row[1][1], m22 = m.row[2][2];
    const btScalar trace = m00 + m11 + m22;
    if (trace > btScalar(0.0)) {
        btScalar s = btSqrt(trace + btScalar(1.0));
        const btScalar w = s * btScalar(0.5);
        s = btScalar(0.5) / s;
        return btQuaternion((m.row[2][1] - m.row[1][2]) * s, (m.row[0][2] - m.row[2][0]) * s,
                            (m.row[1][0] - m.row[0][1]) * s, w);
    }
    const int i = m00 < m11 ? (m11 < m22 ? 2 : 1) : (m00 < m22 ? 2 : 0);
    return i == 0 ? RotationAbout<0>(m) : i == 1 ? RotationAbout<1>(m) : RotationAbout<2>(m);
}

}  // namespace engine::lanes
