#pragma once

// Sweeps of a profile along a rail and the pipes built on them. The profile
// is not turned to face the rail: each section is the previous one slid
// along the current rail segment onto the mitre plane of the next rail
// point, so it keeps its orientation and its offset from the rail. A pipe
// sweeps a circle of 24 points; its radius may change along an open path.
//
// Curves are point lists; a closed one does not repeat its first point.
// Every call returns a new mesh without seams; a closed result faces
// outward. On failure the mesh is empty and msg is replaced by the reason.
// When caps were asked for but the result stays open, the open surface is
// returned and msg is replaced by a sentence that says so. Otherwise msg is
// untouched.

#include <string>
#include <vector>

#include "model/trimesh.h"
#include "model/vecmath.h"

// A radius at a fraction t (0 … 1) of the path length from its first point.
struct RadiusStation {
    double t = 0;
    double radius = 0;
};

// Sweeps the profile along the rail. rail is replaced by the rail actually
// used: without near-duplicate points (1e-9), and for a closed rail started
// at the point nearest the profile's centroid, for an open one reversed when
// its far end is nearer the profile. Repeated profile points (within 1e-9)
// count once. caps closes the two end sections of a
// closed profile on an open rail when they are planar. A closed rail joins
// the last section to the first and gets no caps.
// Fails when the rail or the profile has fewer than two points, when a
// coordinate is not finite or not below 1e12, or when the result would be
// too large.
TriMesh sweepProfile(std::vector<Vec3>& rail, bool railClosed, const std::vector<Vec3>& profile, bool profileClosed,
                     bool caps, std::string& msg);

// A pipe of one radius along the path; caps closes the ends of an open path.
// Fails for a path of fewer than two distinct points or a radius that is not
// above 0 or not below 1e12, or so small (about 4e-9) that the points of its
// circle would fall within 1e-9 of each other.
TriMesh pipeUniform(const std::vector<Vec3>& path, bool closed, double radius, bool caps, std::string& msg);

// A pipe whose radius follows the stations, linearly between them along
// the path's length; the radius changes only at path points. stations is
// sorted by t in place (stable) with every t clamped into 0 … 1, the first
// set to 0 and the last to 1. Equal radii give pipeUniform, which also
// takes a closed path; different radii need an open one.
// Fails without two stations, for a radius not above 0, not finite or not
// below 1e12 (or a first radius too small for pipeUniform), a position that is not finite, a path of zero length, or a
// closed path with different radii.
TriMesh pipeAlongCurve(const std::vector<Vec3>& path, bool closed, std::vector<RadiusStation>& stations, bool caps,
                       std::string& msg);

// pipeAlongCurve with the stations (0, startRadius) and (1, endRadius).
TriMesh pipeTapered(const std::vector<Vec3>& path, bool closed, double startRadius, double endRadius, bool caps,
                    std::string& msg);
