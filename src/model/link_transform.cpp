#include "model/link_transform.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace {

// A whole matrix and the number of transforms holding it besides the first:
// copies share the block (the copies of one DXF block reference hold one
// matrix between them), a change goes to a block of the changed transform's
// own, and the last holder frees it. The count is atomic, as documents are
// read, and their objects copied, on several threads at once. The matrix
// comes first, so the block's address is the matrix's (wholeMatrix()).
struct SharedMatrix {
    Mat4 m;
    std::atomic<uint32_t> others{0};
};
static_assert(std::is_standard_layout_v<SharedMatrix> && offsetof(SharedMatrix, m) == 0);

SharedMatrix* sharedOf(Mat4* m) { return reinterpret_cast<SharedMatrix*>(m); }

// True when no other transform holds the block.
bool alone(Mat4* m) { return sharedOf(m)->others.load(std::memory_order_acquire) == 0; }

uintptr_t newWhole(const Mat4& m) { return reinterpret_cast<uintptr_t>(&(new SharedMatrix{m})->m); }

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
    if (stored() && whole() && alone(wholeMatrix())) {
        *wholeMatrix() = m;
        return *this;
    }
    release();
    bits_ = newWhole(m) | kWholeBit;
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
    // A matrix shared with other copies is copied first: the change is this
    // transform's alone.
    if (!whole() || !alone(wholeMatrix())) {
        const uintptr_t m = newWhole(get());
        release();
        bits_ = m | kWholeBit;
    }
    return *wholeMatrix();
}

void LinkTransform::copyFrom(const LinkTransform& o) {
    bits_ = 0;
    if (!o.stored()) return;
    if (o.whole()) {
        sharedOf(o.wholeMatrix())->others.fetch_add(1, std::memory_order_relaxed);
        bits_ = o.bits_;
        return;
    }
    double* d = new double[3];
    for (int k = 0; k < 3; ++k) d[k] = o.offsets()[k];
    bits_ = reinterpret_cast<uintptr_t>(d);
}

void LinkTransform::release() {
    if (!stored()) return;
    if (whole()) {
        SharedMatrix* m = sharedOf(wholeMatrix());
        if (m->others.fetch_sub(1, std::memory_order_acq_rel) == 0) delete m;
    } else
        delete[] offsets();
    bits_ = 0;
}
