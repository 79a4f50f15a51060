#pragma once

// Detail windows: the enlarged windows the callout tool makes of a part
// framed in another window (the source, named by the detail's
// VpData::detailOf). The view update centres placed windows on the model
// again; a detail follows its source so that it keeps showing what the
// source shows under the callout frame, which stays where it was drawn on
// the sheet. Pure sheet logic on the documents handed in: no undo, no
// message. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

struct Document;
struct Object;

// After the view update changed windows of the current sheet of sheets
// (`before`: the sheet's objects as they were before it), each detail
// window whose source (a window of this sheet) now shows another part of
// the model moves its view centre by the model displacement of the point
// the source shows at the paper place of the detail's centre: a source
// centred again on a model moved by 20 mm moves its details' centres by
// those 20 mm; a source grown with its top left corner kept moves them by
// what its drawing moved under the callout (nothing for a part that stayed
// there). The details keep their frames and scales. A detail of a detail
// follows once its source has. A detail whose source is gone, is no window,
// or did not change, a locked detail (its framing is the user's), and a
// link that loops stay as they are. The dimensions drawn through a moved
// detail are carried as the view update carries those of the placed
// windows (model given: see carryWindowCircleDimensions). Returns how many
// details moved.
int32_t followDetailSources(Document& sheets, const std::vector<std::shared_ptr<const Object>>& before,
                            const Document* model = nullptr);
