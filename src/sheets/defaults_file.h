#pragma once

// The defaults: settings for things that do not exist yet (the labels and
// scale-bar style of new viewport windows, the user's own scales, the line
// weight and type of new layers, the text height of new sheets, and whether
// "Guardar" writes a folder or one project file). One record for the whole
// run, read once at start-up from "predeterminados.cfg" among the user's
// files and written back whole after every change. Nothing here reports a
// message: a missing or damaged file silently leaves the initial values.
// Main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Defaults {
    std::vector<double> customScales;  // "escalas": paper mm per model mm, in the order added
    int32_t scaleBarStyle = 0;         // "escala_grafica": 0 … 2
    bool showTitle = true;             // "titulo"
    bool showScale = true;             // "escala"
    bool showNorth = true;             // "norte"
    double layerWeight = 0.25;         // "grosor_capa": mm of paper
    int32_t layerLineType = 0;         // "trazo_capa": 0 … 3
    double textHeight = 3.5;           // "texto": mm of paper
    int32_t saveSingleFile = 0;        // "guardar": 1 one ".fendro" file, 0 a folder
};

// The ranges a value read from the file is kept in. The lower bounds are the
// file's own; the upper ones are those of the program's editors (the largest
// line weight any weight menu offers, a text height no sheet editor goes
// beyond), so that a hand-edited 1e300 cannot make infinite layers or texts.
inline constexpr double kMinDefaultLayerWeight = 0.05;
inline constexpr double kMaxDefaultLayerWeight = 2.0;
inline constexpr double kMinDefaultTextHeight = 0.5;
inline constexpr double kMaxDefaultTextHeight = 100.0;
// Own scales kept from one "escalas" line; further numbers are ignored, so a
// damaged file cannot make the scale lists grow without bound.
inline constexpr size_t kMaxCustomScales = 200;
// A larger file is not read at all (the program writes ten short lines).
inline constexpr size_t kMaxDefaultsFileBytes = 1 << 20;

// The one record of the run.
Defaults& defaults();

// Applies the lines of a defaults file to d. Keys are matched exactly
// ("clave=valor", nothing trimmed but blanks and carriage returns at the
// end of a line); unknown keys and lines without "=" are ignored; a key
// given twice takes its last value. Values that are not finite numbers
// ("inf", "nan", 1e400) leave the field as it was; finite ones are clamped
// to the ranges above; own scales outside the range a typed scale may take
// (parseScaleText) are skipped. Never fails.
void parseDefaultsText(std::string_view text, Defaults& d);

// The ten lines of the file, each ended by a line feed.
std::string defaultsText(const Defaults& d);

// The file's path: "predeterminados.cfg" in the folder of the user's
// settings, or the path set for tests; "" when no folder can be found.
std::string defaultsPath();
// Tests point the file elsewhere; "" restores the normal place.
void setDefaultsPath(const std::string& path);

// Reads the file into defaults(); a missing, unreadable or oversized file
// leaves every value unchanged. False when nothing was read.
bool readDefaults();
// Writes defaults() through the atomic replacement; false when it could not
// be written (no caller reports it).
bool saveDefaults();
