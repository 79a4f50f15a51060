#pragma once

// The key plan of a section or cut on a sheet: a small plan window of the
// whole model beside the section's window, with the section line drawn
// across it and the section's letter at each end of the line. The section
// window's record keeps the ids of those pieces (VpData::keyPlan); the view
// update frames the key plan around the model again, keeps it beside its
// section and inside the paper, and draws the line and the letters again
// where the cut crosses it. Pure sheet logic on the documents handed in: no
// undo, no message. Main thread only.

#include <cstdint>
#include <utility>
#include <vector>

#include "model/vecmath.h"
#include "model/vp_data.h"

struct Document;
struct Object;

// The key plan's record framed around the model: its scale makes the larger
// side of the model's plan 55 mm of paper and its target is the plan's
// middle; width and height get its frame in sheet units (the drawing with
// 4 mm around it; e sheet units per paper mm). False, with nothing changed,
// when the model's plan has no extent or a side of no length.
bool frameKeyPlan(VpData& key, const Document& model, double e, double& width, double& height);

// The lower-left corner of a key plan of w × h sheet units beside the
// section window's frame on the current sheet. The first of these places
// that lies inside windowPlacingRoom, clear of the section's frame and away
// from the other objects (findWindowPlace's distances) but those whose ids
// ignore lists: `kept` when given (where the key plan stood relative to its
// section before the update); 8 mm to the right of the frame with its bottom
// at the frame's bottom, lowered as far as its top needs to stay in the
// room; under the frame, left edges aligned, its top 14 mm below the frame's
// bottom; findWindowPlace. When none of them is free: the place to the right
// held in the room when that is clear of the section, else findWindowPlace's.
Vec3 keyPlanCorner(const Document& sheets, int32_t sectionId, const Box3& section, double w, double h,
                   const std::vector<int32_t>& ignore, const Vec3* kept = nullptr);

// The section line on a key plan and the places of its letters.
struct KeyPlanMarks {
    Vec3 start{0, 0, 0}, end{0, 0, 0};              // the line, clipped to the key plan's frame
    Vec3 startLetter{0, 0, 0}, endLetter{0, 0, 0};  // 4 mm from its ends towards the side looked at
};

// The line of the section (the window record section) across the whole
// model, seen through the key plan window: through the point of the
// section's line nearest the middle of the model's box, 0.6 times the box's
// diagonal plus 1 mm to each side, clipped to the key plan's frame box. The
// letters stand 4 mm of paper from the clipped ends towards the side the
// section looks at (up on the sheet when that cannot be told). False when
// the line misses the frame or cannot be mapped.
bool keyPlanMarks(const Object& keyWindow, const VpData& section, const Document& model, double drawingScale,
                  KeyPlanMarks& marks);

// The frames of the current sheet's sections that hold a key plan link, by
// window id: what refitKeyPlans takes as the frames before the update.
std::vector<std::pair<int32_t, Box3>> keyPlanSectionFrames(const Document& sheets);

// Brings the key plans of the current sheet's sections up to the model and
// to the sections' frames (sectionsBefore: keyPlanSectionFrames taken before
// the sections were framed again). A key plan is framed by frameKeyPlan,
// keeps its place relative to its section where that stays free, else goes
// where keyPlanCorner says; its line and letters move to keyPlanMarks. A
// link whose pieces are missing or are not what they were made as (a plan
// window; a two-point line and texts on its layer) is passed over for
// those pieces; a locked key plan, one whose model has no plan, or one that
// an earlier section of the sheet already holds keeps everything. Returns
// how many objects changed.
int32_t refitKeyPlans(Document& sheets, const Document& model,
                      const std::vector<std::pair<int32_t, Box3>>& sectionsBefore);
