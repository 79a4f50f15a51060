/*
 * Places a picture file as an image object from two points. start() asks for the file, reads it
 * and takes its proportions; the first click stores corner and plane, and the second click or a
 * typed width ends in onPoint(), which settles the file's reference before it touches the
 * document. placement() gives the rectangle to both the preview and the final object, so the two
 * agree. keepImageBesideProject() prefers a usable file where it is and otherwise looks for a name
 * to copy it under.
 */
#include "tools/editing/image_tool.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "files/image_probe.h"
#include "model/document.h"
#include "model/images.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "view/scene_frame.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/template_design.h"
#include "workspace/tool_preview.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUnreadable = "No se ha podido leer la imagen (se admiten PNG y JPG).";

bool designingTemplate() { return templateDesignState().active; }

std::string inFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The path of the file relative to the folder when it lies inside it (links
// resolved on both sides); empty otherwise.
std::string pathInside(const std::string& file, const std::string& folder) {
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(folder.empty() ? fs::current_path(ec) : fs::path(folder), ec);
    // An error in resolving either path counts as lying outside, which sends the caller on to the
    // copy.
    if (ec) return {};
    const fs::path full = fs::weakly_canonical(fs::absolute(file, ec), ec);
    if (ec) return {};
    // With base /p/job, the file /p/job/img/a.png gives img/a.png, while /p/b.png gives ../b.png
    // and is refused; paths with different roots give an empty result.
    const fs::path rel = full.lexically_relative(base);
    if (rel.empty() || *rel.begin() == "..") return {};
    return rel.generic_string();
}

class ImageTool : public Tool {
public:
    void start() override {
        const std::string path = openFileDialog("Imagen de referencia", "Im\u00e1genes", "png;jpg;jpeg");
        if (path.empty()) {
            finished = true;
            return;
        }
        // The size is checked before anything is read (readImageFile refuses
        // what is not a regular file within the limit of accepted images),
        // and the pixel size comes from the headers alone.
        const fs::path chosen(path);
        std::string bytes;
        int w = 0, h = 0;
        if (!readImageFile(chosen.filename().string(), chosen.parent_path().string(), bytes) ||
            !probeImageSize(bytes, w, h)) {
            setStatus(kUnreadable);
            finished = true;
            return;
        }
        imagePath = path;
        // Held until the second corner, so that the copy gets the very bytes that were measured.
        imageBytes = std::move(bytes);
        // Height per unit of width: 800 by 600 pixels gives 0.75.
        aspect = double(h) / double(w);
    }

    PickMode pickMode() override { return PickMode::Points; }
    std::string prompt() override {
        return hasCorner ? "Esquina opuesta (marca el ancho)  \u00b7  o escribe el ancho" : "Primera esquina de la imagen";
    }
    bool basePoint(Vec3& out) override {
        if (!hasCorner) return false;
        out = corner;
        return true;
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        if (!hasCorner) {
            corner = point;
            cornerPlane = plane;
            hasCorner = true;
            return;
        }
        Plane frame;
        double width = 0, height = 0;
        placement(point, frame, width, height);
        // A second click straight above or below the corner has no width; it is ignored and the
        // tool goes on waiting.
        if (width < 1e-9) return;
        std::string reference;
        // This comes before pushUndo(), so a failed copy leaves neither an undo step nor an object
        // without its picture.
        if (!keepImageBesideProject(imagePath, imageBytes, sceneProjectFolder(), reference)) {
            setStatus("No se ha podido copiar la imagen junto al proyecto: comprueba que su carpeta admite escritura.");
            finished = true;
            return;
        }
        const bool inTemplate = designingTemplate();
        pushUndo();
        Document& doc = activeDocument();
        doc.add(makeImageObject(reference, frame, width, height, inTemplate ? 1.0 : 0.5, doc.currentLayer));
        setStatus(inTemplate ? "Imagen colocada: ir\u00e1 dentro de la plantilla."
                             : "Imagen colocada. El\u00edgela con un clic para moverla, escalarla, borrarla o "
                               "cambiar su transparencia.");
        finished = true;
    }

    bool onNumber(double value) override {
        // A number typed before the first corner is not taken. The negated comparison also turns
        // away NaN, and the sign is dropped below, so -50 and 50 give the same width.
        if (!hasCorner || !(std::fabs(value) >= 1e-9)) return false;
        // The width along the plane's u axis, the picture above the corner.
        onPoint(corner + cornerPlane.u * std::fabs(value) + cornerPlane.v * 1e-9, cornerPlane);
        return true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (!hasCorner) return;
        Plane frame;
        double width = 0, height = 0;
        placement(cursor, frame, width, height);
        const Vec3 o = frame.origin, du = frame.u * width, dv = frame.v * height;
        pushPreviewObject(out, {o, o + du, o + du + dv, o + dv}, PreviewLine::Closed);
    }

private:
    // The frame and size a second corner at p gives: the width is the
    // distance along u, the height follows the proportions, and the picture
    // lies in the quadrant of p.
    void placement(const Vec3& p, Plane& frame, double& width, double& height) const {
        const Vec3 u = cornerPlane.u, v = cornerPlane.v;
        // Of the component along v just the sign counts. With aspect 0.75, the corner at (10, 10)
        // and p at (6, 8), a is -4, so the width is 4 and the height 3; the origin moves left to 6
        // and, p being below, down to 7. The picture then spans 6 to 10 by 7 to 10, with the first
        // corner at its top right.
        const double a = vecDot(p - corner, u);
        width = std::fabs(a);
        height = aspect * width;
        frame = cornerPlane;
        frame.origin = corner + u * std::min(a, 0.0);
        if (vecDot(p - corner, v) < 0) frame.origin = frame.origin - v * height;
    }

    std::string imagePath;
    std::string imageBytes;
    double aspect = 1;
    // Tells the two phases apart; corner and cornerPlane hold clicked values once it is true.
    bool hasCorner = false;
    Vec3 corner{0, 0, 0};
    Plane cornerPlane;
};

}  // namespace

std::unique_ptr<Tool> newImageTool() { return std::make_unique<ImageTool>(); }

bool keepImageBesideProject(const std::string& chosenPath, const std::string& bytes, const std::string& folder,
                            std::string& reference) {
    const std::string inside = pathInside(chosenPath, folder);
    // A file inside the folder still has to pass both checks, otherwise it is copied like one from
    // elsewhere.
    if (!inside.empty() && !isUnsafeReference(inside) && imageFileUsable(inside, folder)) {
        reference = inside;
        return true;
    }
    // A copy beside the project, under the file's own name unless another
    // picture holds it; a name that may not be a reference becomes "imagen".
    const fs::path chosen(chosenPath);
    std::string stem = chosen.stem().string(), ext = chosen.extension().string();
    if (stem.empty() || isUnsafeReference(stem + ext) || (stem + ext).find_first_of("/\\") != std::string::npos) {
        stem = "imagen";
        // The chosen name is dropped whole, so the extension is taken from the bytes.
        ext = looksLikePng(bytes) ? ".png" : ".jpg";
    }
    // For foto.png the names tried are foto.png, foto-2.png and so on up to foto-999.png.
    for (int n = 1; n < 1000; ++n) {
        const std::string name = n == 1 ? stem + ext : stem + "-" + std::to_string(n) + ext;
        const std::string target = inFolder(folder, name);
        if (fileExists(target)) {
            std::string there;
            // Equal bytes mean the picture is already here, so placing it twice makes no second
            // copy. A file that differs or cannot be read is left alone and the next name is
            // tried.
            if (readImageFile(name, folder, there) && there == bytes) {
                reference = name;
                return true;
            }
            continue;
        }
        // A failed write ends the search instead of trying another name; reference is set after it
        // and so stays unchanged.
        if (!writeFileAtomic(target, bytes)) return false;
        reference = name;
        return true;
    }
    return false;
}
