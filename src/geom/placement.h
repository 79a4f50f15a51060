#pragma once

// Placement of objects by pairs of points: the rigid motion (optionally with
// a uniform scale) that carries one to three reference points onto as many
// target points. The orient tool applies the result to the selection.

#include <string>
#include <vector>

#include "model/vecmath.h"

// The i-th reference point pairs with the i-th target point. One pair
// moves; two pairs also turn the direction r0→r1 onto t0→t1 (by the
// smallest turn); three pairs also turn the plane of the reference points
// onto the plane of the targets, with r2 on the side of t2. With scale set,
// two or three pairs also scale uniformly by |t1 − t0| / |r1 − r0|. r0 always
// lands exactly on t0, and the result is never a mirror.
// On success writes out and returns true. On failure returns false, leaves
// out untouched and puts one Spanish sentence in msg (replacing its text).
bool placeByPointPairs(const std::vector<Vec3>& refs, const std::vector<Vec3>& targets, bool scale, Mat4& out,
                       std::string& msg);
