#pragma once

// Detail windows: the enlarged windows the callout tool makes of a part
// framed in another window (the source, named by the detail's
// VpData::detailOf). The view update frames placed windows around the
// model again; a detail follows its source, and the callout drawn on the
// source (its frame and label, a group of the sheet) keeps its place on the
// source's frame, so that both go on showing the part they showed. Pure
// sheet logic on the documents handed in: no undo, no message. Main thread
// only.

#include <cstdint>
#include <memory>
#include <vector>

struct Document;
struct Object;

// The name of the group the callout tool makes of a detail's frame and
// label begins with this.
inline constexpr const char* kCalloutGroupPrefix = "Marco de detalle";

// After the view update changed windows of the current sheet of sheets
// (`before`: the sheet's objects as they were before it), each detail
// window whose source (a window of this sheet) changed follows it. The
// paper place P where the source showed the detail's centre, carried with
// the source frame's top left corner (the corner the update keeps), is
// where the source now shows the part it showed at P; the detail's centre
// moves by the model displacement between the two. So a source centred
// again on a model moved by 20 mm moves its details' centres by those
// 20 mm; a source grown at its far end, or moved on the sheet with its
// drawing, leaves them where they were. The callout group centred on P
// (a group named kCalloutGroupPrefix … holding a closed curve whose box is
// centred there) moves with the corner too, also for a locked detail, whose
// view stays (its framing is the user's). The details keep their frames
// and scales. A detail of a detail follows once its source has. A detail
// whose source is gone, is no window, or did not change, and a link that
// loops stay as they are. The dimensions drawn through a moved detail are
// carried as the view update carries those of the placed windows (model
// given: see carryWindowCircleDimensions). Returns how many objects moved.
int32_t followDetailSources(Document& sheets, const std::vector<std::shared_ptr<const Object>>& before,
                            const Document* model = nullptr);
