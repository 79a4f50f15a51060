#pragma once

// What an edit of a solid's faces or edges (push and pull, adding and
// removing material, rounding and chamfering edge chains) ended in, as a
// value callers decide on, and the one table of the sentences the user
// reads for it. No code compares a sentence: a caller that retries asks the
// status, and the sentence is looked up only where it is shown.

#include <string>

#include "mesh/boolean_status.h"

enum class SolidEditStatus {
    Done,
    Boolean,  // the boolean refused: `boolean` says why
    // Push and pull of a face.
    NoFaceThere,         // the triangle index is out of range
    ZeroDistance,        // the distance is too small for the mesh's size
    BadDistance,         // the distance is not finite
    DegenerateFace,      // the picked triangle has no usable normal
    FaceNotMovable,      // neighbours not perpendicular, and not a closed solid
    FaceThroughSolid,    // a side face would fold or vanish while pushing
    FaceCrossesSolid,    // the same while pulling
    FaceCrossesSurface,  // the moved face would cross the open surface
    SurfaceTooDense,     // the surface is too dense to test for crossings
    NoFaceOutline,       // the face's outline could not be found
    NoFacePrism,         // the prism of the face could not be built (plus `detail`)
    SurfaceNotClosable,  // a loose surface cannot be closed into a slab
    NoMemoryForFace,     // memory ran out
    // Adding and removing material.
    BadDepth,        // the depth is not finite and positive
    NotClosedSolid,  // the solid is not closed
    BadProfiles,     // the profiles do not make closed flat prisms (plus `detail`)
    // Rounding and chamfering edge chains (`chamfer` picks the wording).
    ValueNotPositive,            // the radius or setback is not finite and positive
    NoEdges,             // no chain was given
    RoundingNeedsSolid,  // the mesh is not closed
    BadChain,            // a chain is malformed
    FacesAngle,          // the chain's faces are nearly parallel or too sharp
    ChainTooLong,        // the chain would take too many profile points
    ValueOverFace,       // the value is wider than a face of the edge
    ValueOverCurvature,  // the tool would overlap itself where the chain bends
    ToolNotClosed,       // the tool's ends could not be closed
    ToolNotBuilt,        // the tool is not closed
    ToolNoVolume,        // the tool has no volume
    RoundingFailed,      // the boolean with the tool failed: `boolean` says why
    ResultNotClean,      // the result is open or has defects
    VolumeUnexpected,    // the volume changed far from what the value predicts
};

// An edit's status with what its sentence names.
struct SolidEditOutcome {
    SolidEditStatus status = SolidEditStatus::Done;
    BooleanOutcome boolean{};  // Boolean, RoundingFailed: what the boolean ended in
    bool chamfer = false;    // the rounding sentences: a chamfer rather than a fillet
    std::string detail{};      // NoFacePrism, BadProfiles: the extrusion's own sentence, if it left one
    bool done() const { return status == SolidEditStatus::Done; }
};

// The sentence the user reads for the outcome; empty for Done.
std::string statusText(const SolidEditOutcome& outcome);
