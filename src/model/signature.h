#pragma once

// Two cheap fingerprints that let the sheets follow the model without
// comparing documents: the model signature (Document::modelSignature, declared
// on Document) and the generation key of each piece of linework of a
// generated sheet view.

#include <cstdint>
#include <vector>

struct Document;
struct Object;

// Gives the piece its generation key (genKey: a 64-bit hash of its kind,
// layer and geometry, with coordinates taken relative to the view origin
// ox, oy and quantised to 1e-4 mm; never 0), then adds it to doc unless the
// key is in suppressed (the keys of pieces the user deleted; null: none).
// The key is set on obj even when the piece is not added.
void geometryHash(Object& obj, double ox, double oy, const std::vector<uint64_t>* suppressed,
                  Document& doc);
