/*
 * Each value is a function-local static returned by reference, so a caller's write persists.
 */
#include "tools/common/corner_values.h"

double& filletRadius() {
    static double radius = 5;
    return radius;
}

double& chamferDistance() {
    static double distance = 5;
    return distance;
}
