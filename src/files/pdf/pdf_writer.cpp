/*
 * Builds the PDF as a list of object bodies in memory, where the body at index i becomes object i
 * + 1, then writes them in order followed by a table of their byte offsets. Six bodies with fixed
 * numbers come first; each sheet then appends its images, its page object and its content stream,
 * so numbers follow from the length of the list at the time of a push. The page tree, object 2, is
 * filled in last because it names the pages. One image cache serves all the sheets of a call. The
 * other entry points settle which document, loader and report reach writeSheetsPdf.
 */
#include "files/pdf/pdf_writer.h"

#include <cstdio>
#include <vector>

#include "files/codec/deflate.h"
#include "files/file_numbers.h"
#include "files/image_probe.h"
#include "files/pdf/pdf_page.h"
#include "model/images.h"
#include "model/sheet_ops.h"

namespace {

std::string num3(double v) {
    std::string s;
    appendNumber(s, v, 3);
    return s;
}

std::string ref(size_t number) { return std::to_string(number) + " 0 R"; }

// Appends the image objects of one image (the soft mask first when there is
// one) and returns the number of the colour image object.
size_t appendImageObjects(std::vector<std::string>& bodies, int32_t w, int32_t h, const std::string& rgb,
                          const std::string& alpha, bool hasAlpha) {
    const std::string common =
        "/Width " + std::to_string(w) + " /Height " + std::to_string(h) + " /BitsPerComponent 8 ";
    std::string mask;
    if (hasAlpha) {
        bodies.push_back("<< /Type /XObject /Subtype /Image " + common +
                         "/ColorSpace /DeviceGray /Filter /FlateDecode /Length " + std::to_string(alpha.size()) +
                         " >>\nstream\n" + alpha + "\nendstream");
        // The mask was just pushed, so the list's size is its object number. Pushing anything
        // between these two steps would make /SMask point at the wrong object.
        mask = "/SMask " + ref(bodies.size()) + " ";
    }
    bodies.push_back("<< /Type /XObject /Subtype /Image " + common + "/ColorSpace /DeviceRGB /Filter /FlateDecode " +
                     mask + "/Length " + std::to_string(rgb.size()) + " >>\nstream\n" + rgb + "\nendstream");
    return bodies.size();
}

}  // namespace

std::string writeSheetsPdf(const Document& doc, bool onlyActive, const PdfImageLoader* loader,
                           PdfImageReport* report) {
    const bool haveLoader = loader && *loader;
    // Starts again on a copy without images, so the page code below never meets an image it has no
    // loader for.
    if (!haveLoader && hasImages(doc)) return writeSheetsPdf(withoutImages(doc), onlyActive, nullptr, report);

    // The order fixes the numbers written by hand further down: 1 catalogue, 2 page tree, 3
    // regular font, 4 graphics state GS1, 5 document information, 6 bold font. New shared objects
    // must go at the end, or those references shift.
    std::vector<std::string> bodies = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding " + pdfTextEncoding() + " >>",
        "<< /Type /ExtGState /ca 0.25 /CA 1 >>",
        "<< /Title (Laminas de Fendro) /Producer (Fendro) >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding " + pdfTextEncoding() + " >>",
    };
    PdfImageCache cache;
    // A document with no stored pages still yields one page, made from its current state.
    const size_t pageCount = onlyActive || doc.pages.empty() ? 1 : doc.pages.size();
    std::string kids;
    for (size_t i = 0; i < pageCount; ++i) {
        Document page = onlyActive || int64_t(i) == int64_t(doc.activePage) ? doc : documentWithPage(doc, int32_t(i));
        page.page.fileName = doc.page.fileName;
        page.renumberPages();

        PdfPageContext ctx;
        ctx.loader = haveLoader ? loader : nullptr;
        ctx.cache = &cache;
        ctx.report = report;
        PdfPageContent content = writePdfPage(page, ctx);

        std::string xobjects;
        for (size_t k = 0; k < content.templateImages.size(); ++k) {
            int w = 0, h = 0;
            std::vector<uint8_t> pixels;
            // A template image that cannot be decoded is skipped, but k still advances: if image 0
            // fails, the next one is still /Im1.
            if (!decodeImage(content.templateImages[k]->data, w, h, pixels)) continue;
            std::string rgb, alpha;
            const bool hasAlpha = splitImageChannels(pixels, rgb, alpha);
            pixels = {};
            const size_t n = appendImageObjects(bodies, w, h, deflateZlib(rgb),
                                                hasAlpha ? deflateZlib(alpha) : std::string(), hasAlpha);
            xobjects += " /Im" + std::to_string(k) + " " + ref(n);
        }
        for (size_t k = 0; k < ctx.images.size(); ++k) {
            const PdfImageEntry& e = *ctx.images[k];
            // These channels go in as they are, so the entry must already hold them deflated; the
            // template images above are deflated here.
            const size_t n = appendImageObjects(bodies, e.width, e.height, e.rgb, e.alpha, e.hasAlpha);
            xobjects += " /ImA" + std::to_string(k) + " " + ref(n);
        }
        std::string states;
        for (size_t j = 0; j < ctx.translucency.size(); ++j)
            states += " /GSA" + std::to_string(j) + " << /Type /ExtGState /ca " + num3(ctx.translucency[j]) + " >>";

        // Taken after the images are pushed, since the two numbers below count from it. For a
        // first sheet without images c is 6, so the page is object 7 and its content object 8.
        const size_t c = bodies.size();
        std::string pageBody = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " +
                               num3(page.page.paperWidth * kPdfPointsPerMm) + " " +
                               num3(page.page.paperHeight * kPdfPointsPerMm) +
                               "] /Resources << /Font << /F1 3 0 R /F2 6 0 R >> /ExtGState << /GS1 4 0 R /GS2 << "
                               "/Type /ExtGState /ca 0.5 >> /GS3 << /Type /ExtGState /ca 0.75 >>" +
                               states + " >>";
        if (!xobjects.empty()) pageBody += " /XObject <<" + xobjects + " >>";
        pageBody += " >> /Contents " + ref(c + 2) + " >>";
        bodies.push_back(std::move(pageBody));
        bodies.push_back("<< /Length " + std::to_string(content.content.size()) + " >>\nstream\n" + content.content +
                         "\nendstream");
        if (!kids.empty()) kids += ' ';
        kids += ref(c + 1);
    }
    // Fills the empty body reserved at the start, now that every page has its number.
    bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageCount) + " >>";

    // An estimate that spares the output repeated growth; a low figure costs only a reallocation.
    size_t total = 64;
    for (const std::string& b : bodies) total += b.size() + 40;
    std::string out;
    out.reserve(total + bodies.size() * 20 + 128);
    // The comment's four bytes above 127 tell other programs that the file is binary.
    out += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    offsets.reserve(bodies.size());
    for (size_t n = 0; n < bodies.size(); ++n) {
        // The offset must be that of the object's number line, so it is taken before anything of
        // the object is written.
        offsets.push_back(out.size());
        out += std::to_string(n + 1) + " 0 obj\n";
        out += bodies[n];
        out += "\nendobj\n";
        // Releases each body once copied, so large images are not all held twice until the end.
        std::string().swap(bodies[n]);
    }
    const size_t xref = out.size();
    // The count is one more than the objects because entry 0, the head of the free list, comes
    // first.
    out += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n0000000000 65535 f \n";
    char line[32];
    for (size_t off : offsets) {
        // Each entry must be exactly 20 bytes, as readers find entries by multiplying; the blank
        // before the line feed is part of that length.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(bodies.size() + 1) + " /Root 1 0 R /Info 5 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

std::string writeSheetsPdfWithImages(const Document& doc, bool onlyActive, const PdfImageLoader& loader,
                                     PdfImageReport* report) {
    if (report) *report = PdfImageReport{};
    return writeSheetsPdf(doc, onlyActive, loader ? &loader : nullptr, report);
}

std::string writeSheetsPdfPlain(const Document& doc, bool onlyActive) {
    if (hasImages(doc)) return writeSheetsPdf(withoutImages(doc), onlyActive, nullptr, nullptr);
    return writeSheetsPdf(doc, onlyActive, nullptr, nullptr);
}

std::string writeAllSheetsPdf(const Document& doc) { return writeSheetsPdfPlain(doc, false); }

PdfImageLoader pdfImageLoader(const std::string& projectFolder) {
    // The folder is captured by value, so the loader can outlive the string it was made from.
    return [projectFolder](const std::string& reference, std::string& bytes) {
        return readImageFile(reference, projectFolder, bytes);
    };
}
