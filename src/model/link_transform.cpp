#include "model/link_transform.h"

#include <cstring>

namespace {

// The elements of a move: 3, 7 and 11 hold the offsets, every other one is
// that of the identity. Compared exactly, so a matrix read back is the one
// stored, bit for bit (a -0 or a NaN among them keeps the whole matrix).
constexpr int kOffset[3] = {3, 7, 11};

bool isMove(const Mat4& m) {
    const Mat4 identity;
    for (int i = 0; i < 16; ++i) {
        if (i == 3 || i == 7 || i == 11) continue;
        if (std::memcmp(&m.m[size_t(i)], &identity.m[size_t(i)], sizeof(double)) != 0) return false;
    }
    return true;
}

}  // namespace

LinkTransform& LinkTransform::operator=(const Mat4& m) {
    // The identity (compared by value) is what no stored value reads as.
    if (m.m == Mat4{}.m) {
        release();
        return *this;
    }
    if (isMove(m)) {
        if (!stored() || whole()) {
            release();
            bits_ = reinterpret_cast<uintptr_t>(new double[3]);
        }
        for (int k = 0; k < 3; ++k) offsets()[k] = m.m[size_t(kOffset[k])];
        return *this;
    }
    if (stored() && whole()) {
        *wholeMatrix() = m;
        return *this;
    }
    release();
    bits_ = reinterpret_cast<uintptr_t>(new Mat4(m)) | kWholeBit;
    return *this;
}

Mat4 LinkTransform::get() const {
    if (!stored()) return Mat4{};
    if (whole()) return *wholeMatrix();
    Mat4 m;
    for (int k = 0; k < 3; ++k) m.m[size_t(kOffset[k])] = offsets()[k];
    return m;
}

double LinkTransform::operator[](int i) const {
    if (whole()) return wholeMatrix()->m[size_t(i)];
    if (stored())
        for (int k = 0; k < 3; ++k)
            if (i == kOffset[k]) return offsets()[k];
    return Mat4{}.m[size_t(i)];
}

Mat4& LinkTransform::edit() {
    if (!whole()) {
        Mat4* m = new Mat4(get());
        release();
        bits_ = reinterpret_cast<uintptr_t>(m) | kWholeBit;
    }
    return *wholeMatrix();
}

void LinkTransform::copyFrom(const LinkTransform& o) {
    bits_ = 0;
    if (!o.stored()) return;
    if (o.whole()) {
        bits_ = reinterpret_cast<uintptr_t>(new Mat4(*o.wholeMatrix())) | kWholeBit;
        return;
    }
    double* d = new double[3];
    for (int k = 0; k < 3; ++k) d[k] = o.offsets()[k];
    bits_ = reinterpret_cast<uintptr_t>(d);
}

void LinkTransform::release() {
    if (!stored()) return;
    if (whole())
        delete wholeMatrix();
    else
        delete[] offsets();
    bits_ = 0;
}
