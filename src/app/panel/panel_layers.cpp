/*
 * Carries out the layer list's operations on the active document and holds the single in-place
 * rename that may be under way. Layers are known by their index, which the objects and
 * currentLayer store too, so removing one means renumbering objects on every sheet. The undoable
 * operations check their input first, then call pushUndo, and fetch activeDocument() again before
 * writing instead of relying on an earlier reference. The active sheet's objects are in the
 * document's own list, and the other sheets' are in their pages.
 */
#include "app/panel/panel_layers.h"

#include <cstdio>
#include <map>

#include "gfx/input.h"
#include "model/document.h"
#include "model/layer_palette.h"
#include "model/object_copy.h"
#include "platform/utf8.h"
#include "sheets/defaults_file.h"
#include "workspace/shell_services.h"
#include "workspace/shell_settings.h"
#include "workspace/spaces.h"

namespace {

constexpr size_t kMaxLayersForDuplicate = 1000;

// The sign is tested before the cast, since −1 as a size_t would be a huge number.
bool validLayer(const Document& doc, int32_t layer) { return layer >= 0 && size_t(layer) < doc.layers.size(); }

// Removes the last whole UTF-8 character.
void popUtf8(std::string& s) {
    // Continuation bytes have the form 10xxxxxx, so they are dropped until a byte of another form
    // has gone too: for "ñ" (C3 B1) B1 is removed, then C3, and the loop stops. An empty text is
    // left as it is.
    while (!s.empty()) {
        const unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}

// Tested before a character is added, so the last one may run past it: 199 bytes plus a four-byte
// character give 203.
constexpr size_t kMaxLayerNameBytes = 200;

}  // namespace

LayerRename& layerRename() {
    static LayerRename r;
    return r;
}

void startLayerRename(int32_t layer) {
    const Document& doc = activeDocument();
    if (!validLayer(doc, layer)) return;
    LayerRename& r = layerRename();
    r.layer = layer;
    r.text = doc.layers[size_t(layer)].name;
    r.allSelected = true;
}

void commitLayerRename() {
    LayerRename& r = layerRename();
    const int32_t layer = r.layer;
    const std::string text = r.text;
    // The state is cleared before any check, so the rename is over whatever comes next. Layer and
    // text are copied out above for that reason, r being a reference to the shared state.
    r = LayerRename{};
    Document& doc = activeDocument();
    if (!validLayer(doc, layer) || text.empty() || doc.layers[size_t(layer)].name == text) return;
    pushUndo();
    activeDocument().layers[size_t(layer)].name = text;
}

void abandonLayerRename() { layerRename() = LayerRename{}; }

bool layerRenameKeys(const std::vector<QueuedKey>& keys, const std::vector<uint32_t>& chars) {
    LayerRename& r = layerRename();
    if (r.layer < 0) return false;
    // Characters are handled before keys, so text arriving in the same call as Enter is part of
    // the name that is committed. Control codes are skipped, as Enter, Escape and Backspace come
    // in through the key list.
    for (uint32_t cp : chars) {
        if (cp < 32 || cp == 127) continue;
        if (r.allSelected) {
            r.text.clear();
            r.allSelected = false;
        }
        if (r.text.size() < kMaxLayerNameBytes) appendUtf8(r.text, cp);
    }
    for (const QueuedKey& q : keys) {
        const int key = q.key;
        if (key == gfx::kKeyBackspace) {
            if (r.allSelected) {
                r.text.clear();
                r.allSelected = false;
            } else {
                popUtf8(r.text);
            }
        } else if (key == gfx::kKeyEnter || key == gfx::kKeyKpEnter) {
            commitLayerRename();
            // Stops here because the shared state has just been reset; further keys would act on a
            // rename that no longer exists. The call still returns true, as the input was used.
            break;
        } else if (key == gfx::kKeyEscape) {
            abandonLayerRename();
            break;
        }
    }
    return true;
}

std::string newLayerName(size_t layerCount) {
    // Room for "Capa " and the 20 digits of the largest 64-bit count. Two digits are a minimum: 4
    // layers give "Capa 05", 120 give "Capa 121".
    char buf[32];
    std::snprintf(buf, sizeof buf, "Capa %02zu", layerCount + 1);
    return buf;
}

// Steps of four keep neighbouring layers apart in the palette: with 7 layers the index is 28 mod
// 24 = 4.
Color3 newLayerColor(size_t layerCount) { return layerPaletteColor((long long)((layerCount * 4) % kLayerPaletteSize)); }

std::string duplicateLayerName(const Document& doc, int32_t layer) {
    if (!validLayer(doc, layer)) return {};
    const std::string base = doc.layers[size_t(layer)].name + " (copia)";
    auto taken = [&](const std::string& name) {
        for (const Layer& l : doc.layers)
            if (l.name == name) return true;
        return false;
    };
    if (!taken(base)) return base;
    // Ends without a limit because the layers are finite in number, so some candidate must be
    // free.
    for (size_t n = 2;; ++n) {
        std::string candidate = base + " " + std::to_string(n);
        if (!taken(candidate)) return candidate;
    }
}

void newLayer() {
    pushUndo();
    Document& doc = activeDocument();
    const size_t n = doc.layers.size();
    Layer l;
    l.name = newLayerName(n);
    l.color = newLayerColor(n);
    l.lineWeight = defaults().layerWeight;
    l.lineType = defaults().layerLineType;
    doc.layers.push_back(l);
    // The new layer is last, so its index is the size less one, and no object needs renumbering.
    doc.currentLayer = int32_t(doc.layers.size() - 1);
}

void deleteCurrentLayer() {
    Document& doc = activeDocument();
    if (doc.layers.size() <= 1) {
        setStatus("Tiene que quedar al menos una capa.");
        return;
    }
    const int32_t layer = doc.currentLayer;
    if (!validLayer(doc, layer)) return;
    bool here = false, elsewhere = false;
    for (const auto& o : doc.objects)
        if (o && o->layer == layer) here = true;
    // Other sheets are searched only when the active one is clear, so the "(en otra lámina)" hint
    // means that the objects in the way are not on the sheet in view.
    if (!here)
        for (size_t p = 0; p < doc.pages.size() && !elsewhere; ++p) {
            // The active sheet's objects were already looked at in doc.objects, so its page entry
            // is skipped.
            if (int32_t(p) == doc.activePage) continue;
            for (const auto& o : doc.pages[p].objects)
                if (o && o->layer == layer) elsewhere = true;
        }
    if (here || elsewhere) {
        setStatus("La capa \u00ab" + doc.layers[size_t(layer)].name + "\u00bb contiene fendros" +
                  (elsewhere ? " (en otra l\u00e1mina)" : "") + ": mu\u00e9velos a otra capa o elim\u00ednalos antes.");
        return;
    }
    pushUndo();
    Document& d = activeDocument();
    d.layers.erase(d.layers.begin() + layer);
    // Objects above the removed index move down by one: after deleting layer 2, an object on 3 is
    // on 2. The objects are shared and const, so each is replaced by an edited copy and other
    // holders of the old one still see the old index.
    auto renumber = [layer](std::vector<std::shared_ptr<const Object>>& list) {
        for (auto& o : list)
            if (o && o->layer > layer) {
                Object copy = *o;
                copy.layer -= 1;
                o = std::make_shared<const Object>(std::move(copy));
            }
    };
    renumber(d.objects);
    for (size_t p = 0; p < d.pages.size(); ++p)
        if (int32_t(p) != d.activePage) renumber(d.pages[p].objects);
    // Selects the layer before the removed one, or the new first layer when index 0 was removed.
    d.currentLayer = layer > 0 ? layer - 1 : 0;
}

void duplicateLayer(int32_t layer) {
    Document& doc = activeDocument();
    if (!validLayer(doc, layer)) return;
    if (doc.layers.size() >= kMaxLayersForDuplicate) {
        setStatus("Hay demasiadas capas.");
        return;
    }
    pushUndo();
    Document& d = activeDocument();
    Layer copy = d.layers[size_t(layer)];
    copy.name = duplicateLayerName(d, layer);
    copy.locked = false;
    d.layers.push_back(copy);
    const int32_t newIndex = int32_t(d.layers.size() - 1);
    // The loop adds to d.objects, so it walks a copy of the list; iterating the list itself would
    // break when it grows.
    const auto snapshot = d.objects;
    std::map<int32_t, int32_t> newGroups, copied;
    int copies = 0;
    for (const auto& src : snapshot) {
        if (!src || src->layer != layer) continue;
        Object o = *src;
        o.id = 0;
        o.layer = newIndex;
        // The link and copy marks are cleared so that the duplicate stands as an object of its own
        // instead of following what the source was tied to.
        o.linkId = 0;
        o.linkTransform = Mat4{};
        if (ObjectExtras* x = o.extras.editIfStored()) x->isCopy = false;
        detachFromGeneratedView(o);
        if (o.groupId != 0) {
            // One new group is made per source group, at its first member, and reused for the
            // rest: three objects of one group end up together in one "(copia)" group.
            auto it = newGroups.find(o.groupId);
            if (it == newGroups.end()) {
                const Group* g = d.findGroup(o.groupId);
                const std::string name = (g ? g->name : std::string("Grupo")) + " (copia)";
                it = newGroups.emplace(o.groupId, d.addGroup(name, false)).first;
            }
            o.groupId = it->second;
        }
        // Records old id to new id, which relinkCopiedWindows needs once all the copies exist.
        copied[src->id] = d.add(std::move(o))->id;
        ++copies;
    }
    // A section whose key plan was on the layer too goes with its copy.
    relinkCopiedWindows(d, copied);
    std::string status = "Capa \u00ab" + copy.name + "\u00bb creada con " + std::to_string(copies) +
                         (copies == 1 ? " fendro." : " fendros.");
    if (d.pages.size() > 1) status += " (Solo los de la l\u00e1mina activa.)";
    setStatus(status);
}

void setLayerWeight(int32_t layer, double weight) {
    // The negated comparison also refuses NaN; 0 and 100 are both accepted.
    if (!validLayer(activeDocument(), layer) || !(weight >= 0) || weight > 100) return;
    pushUndo();
    activeDocument().layers[size_t(layer)].lineWeight = weight;
}

void setLayerLineType(int32_t layer, int32_t lineType) {
    if (!validLayer(activeDocument(), layer) || lineType < 0 || lineType > 3) return;
    pushUndo();
    activeDocument().layers[size_t(layer)].lineType = lineType;
}

void setLayerColor(int32_t layer, Color3 color) {
    if (!validLayer(activeDocument(), layer)) return;
    pushUndo();
    activeDocument().layers[size_t(layer)].color = color;
}

void setLayerOpacity(int32_t layer, int32_t percent) {
    if (!validLayer(activeDocument(), layer) || percent < 0 || percent > 100) return;
    pushUndo();
    activeDocument().layers[size_t(layer)].opacity = percent;
    // The opacity is stored either way; the message only explains why nothing changes on screen
    // while transparencies are switched off.
    if (percent < 100 && !shellSettings().showTransparency)
        setStatus("Las transparencias est\u00e1n desactivadas en Ver \u2192 Transparencias de capas.");
}

void toggleConstructionLayer(int32_t layer) {
    if (!validLayer(activeDocument(), layer)) return;
    pushUndo();
    Layer& l = activeDocument().layers[size_t(layer)];
    l.construction = !l.construction;
    setStatus("\u00ab" + l.name +
              (l.construction ? "\u00bb es de construcci\u00f3n: se ve m\u00e1s clara, no sale en PDF, DXF, STL, vistas ni "
                                "OBJ exportado."
                              : "\u00bb vuelve a ser una capa normal."));
}

void toggleLayerVisible(int32_t layer) {
    if (!validLayer(activeDocument(), layer)) return;
    pushUndo();
    Layer& l = activeDocument().layers[size_t(layer)];
    l.visible = !l.visible;
}

void toggleLayerLocked(int32_t layer) {
    if (!validLayer(activeDocument(), layer)) return;
    pushUndo();
    Layer& l = activeDocument().layers[size_t(layer)];
    l.locked = !l.locked;
}

void makeLayerCurrent(int32_t layer) {
    Document& doc = activeDocument();
    if (validLayer(doc, layer)) doc.currentLayer = layer;
}
