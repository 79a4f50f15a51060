#pragma once

// The shell's switches and layout that the preferences file sets at start-up
// and the menus change later. One record for the whole run; main thread only.

#include <array>
#include <string>

// How the model area is split into panes: 1 to 4 panes, the splitter
// positions as fractions of the area, and the view kinds of the three
// configurable panes (0 top, 1 front, 2 right, 5 back, 6 left).
struct ViewLayout {
    int paneCount = 4;
    double splitX = 0.5;
    double splitY = 0.5;
    std::array<int, 3> paneKinds{0, 1, 2};
    friend bool operator==(const ViewLayout&, const ViewLayout&) = default;
};

// The label of a configurable pane's view kind ("Superior", "Frontal",
// "Derecha", "Trasera", "Izquierda"); "" for any other kind.
const char* paneKindLabel(int kind);

struct ShellSettings {
    bool showGizmo = true;
    bool sideButtonsOnTop = true;
    bool showLineWeights = true;
    bool showTransparency = true;
    bool showGrips = true;
    bool systemGlyphs = true;
    int themeNumber = 0;  // 0 light, 1 dark, 2 cyanotype, 3 monochrome cyanotype
    ViewLayout viewLayout;
    std::string fontRegularFile;  // "" = the embedded faces
    std::string fontBoldFile;
    std::string fontDisplayName = "Inter";
};

ShellSettings& shellSettings();

// Set by the quit check once the user may leave; the frame loop ends after
// the frame in which it was set.
bool quitRequested();
void requestQuit();
// Forgets a request to quit: the request holds for the rest of the run, so a
// test that quits leaves it for the next test unless it is forgotten.
void forgetQuitRequest();
