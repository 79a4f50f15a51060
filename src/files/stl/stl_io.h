#pragma once

// STL in and out. The model's solids and surfaces leave the program as
// binary STL (an 80-byte header, the triangle count, 50 bytes per triangle,
// little-endian, millimetres as stored); STL files of other programs, binary
// or text, come in as one welded triangle mesh. Both directions work on
// bytes in memory: the export command writes the bytes with writeFileAtomic
// and words its report from StlReport; the import command reads the file
// with readFileText and makes an object of the mesh. Nothing here touches
// files, dialogs or the status line.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/trimesh.h"

struct Document;

// What writeStl wrote.
struct StlReport {
    int32_t objects = 0;      // mesh objects written
    int32_t triangles = 0;    // triangles written (the count in the file)
    int32_t openMeshes = 0;   // written objects that are not closed solids
};

// The header text of our files, padded with blanks to 80 bytes.
inline constexpr std::string_view kStlHeaderText = "Fendro STL binario, unidades: mm";

// The binary STL of the printable mesh objects of the document (not hidden,
// on an existing visible layer that is not a construction layer), only the
// selected ones when selectedOnly is set, in drawing order. Image objects
// are never written. Never fails: with nothing to write the result is the
// 84-byte file of 0 triangles and report->objects is 0 (the caller then says
// "No hay sólidos ni superficies que exportar." or, for a selection, "La
// selección no tiene sólidos ni superficies."). report may be null.
std::string writeStl(const Document& doc, bool selectedOnly, StlReport* report);

// What readStl noticed about a file it read, for the caller's report.
struct StlReadNotes {
    // The file is binary but the triangle count at offset 80 does not agree
    // with its size (0, a stale count, bytes after the last record): the
    // complete 50-byte records that the size holds were read.
    bool countMismatch = false;
    uint32_t countField = 0;    // the count the file claims
    uint64_t recordsRead = 0;   // the records read in its place
    // Text: it does not end with "endsolid" after its last vertex (the
    // file was cut), and the facets left out for holding a number of
    // vertices that is no multiple of three (a cut last facet included).
    bool textCutOff = false;
    uint64_t droppedFacets = 0;
};

// Reads binary or text STL. The bytes are binary when there are at least 84
// and exactly 84 + 50·n of them (n the count at offset 80, the product taken
// in 64 bits); anything else is read as text, word by word: "vertex" as a
// whole word followed by three numbers (a point as decimal mark, whatever the
// locale). A vertex with a missing or broken number drops only its own
// triangle; a facet that does not hold a multiple of three vertices is
// dropped whole; the text ends at its first zero byte. When that text holds
// no triangle but the bytes hold a control byte that text never does (a
// zero, as every binary record's attribute bytes are) and room for at least
// one record, the file is binary with a count that does not agree with its
// size: the complete records the size holds are read, and notes (when given)
// say so. Triangles with a coordinate that is not finite or is 1e12 or more
// in magnitude are dropped, then vertices within 1e-6 of one another are
// merged (each joining the earliest vertex kept before it) and triangles that
// collapse dropped; vertices are numbered by first use. mesh is cleared first
// and filled; false when no triangle remains (the caller says the file holds
// no usable mesh) or memory ran out. Allocation follows the bytes given,
// never the count a file claims. threads: 0 picks a count from the size
// alone (one for every 256 Ki triangles, no more than the processors); the
// result is the same for any count.
bool readStl(std::string_view bytes, TriMesh& mesh, StlReadNotes* notes = nullptr, unsigned threads = 0);

// The largest file readStlFile reads (the cap of readFileText).
inline constexpr uint64_t kStlMaxFileBytes = uint64_t(1) << 31;

// Work on a mesh that readStlFile welds, run on the calling thread while
// another looks for two of its points within the weld's tolerance (the last
// check of the weld, which merges them where there are any): work on the
// mesh that comes out (its edge analysis, say) that would otherwise wait
// for that check. work reads the mesh only; ran says afterwards whether the
// mesh came out as work saw it (same buffers, same contents), so that what
// it found holds. It runs only for a binary file whose count agrees with its
// size and whose triangles all stay; otherwise (and when readStlFile fails,
// or work threw) ran is false.
struct StlBesideCheck {
    std::function<void(const TriMesh&)> work;
    bool ran = false;
};

// readStl on the file at path, with the file read as the weld goes: a
// binary file whose count agrees with its size is read a chunk of records
// at a time into a small buffer of the thread that welds that chunk, so
// that the file is never held whole and reading overlaps welding; any
// other file is read
// whole, then given to readStl. False when the file cannot be read (not a
// regular file, a read failed or came short, larger than kStlMaxFileBytes)
// or when readStl would say false; mesh is then empty. beside (when not
// null): see StlBesideCheck.
bool readStlFile(const std::string& path, TriMesh& mesh, StlReadNotes* notes = nullptr, unsigned threads = 0,
                 StlBesideCheck* beside = nullptr);

// The words the import report adds for what readStl noticed, beginning with
// a blank and ending with a full stop: " El archivo STL está cortado (no
// termina en «endsolid»): falta lo que seguía.", " Se han dejado fuera N
// caras incompletas." (for one: " Se ha dejado fuera 1 cara incompleta."),
// " El número de triángulos de la
// cabecera (N) no coincide con el tamaño del archivo: se han leído los M
// triángulos completos que contiene." (for one: "se ha leído el triángulo
// completo que contiene."). Empty when there is nothing to say.
std::string stlReadNote(const StlReadNotes& notes);

// Removes every complete triangle that has a vertex index out of range or a
// vertex whose coordinates are not finite or reach 1e12 in magnitude; an
// incomplete trailing group goes too. Vertices stay (a weld drops the unused
// ones).
void dropInvalidTriangles(TriMesh& mesh);
