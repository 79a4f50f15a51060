#pragma once

// The one modal dialog of the program: a title, a body of text lines, rows of
// mutually exclusive options shown as pills, and buttons listed with the
// cancelling one first and the primary one last. Any part of the program
// opens it with openModal; the frame loop draws it every frame over
// everything but the tooltip, and while it is open nothing under it reacts
// (input layer 2). Enter chooses the last button, Escape the first; the
// answer's callback runs once the dialog has closed, with the rows as the
// user left them.
//
// A dialog asked for while another is open waits in a queue and opens when
// the shown one has been answered (after that answer's callback, so a
// follow-up dialog the callback opens comes first): no question is dropped
// and no answer is lost. Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/input/input_hooks.h"
#include "gfx/types.h"
#include "gfx/window.h"

struct Modal {
    // One row of options: its label at the left and its choices as pills;
    // `selected` is the chosen index (set by the caller, changed by clicks).
    struct Row {
        std::string label{};
        std::vector<std::string> choices{};
        int selected = 0;
    };
    using Answer = std::function<void(int button, const std::vector<Row>& rows)>;

    bool open = false;
    std::string title{};  // bold first line
    std::string text{};   // the body, one line per line feed
    std::vector<Row> rows{};
    std::vector<std::string> buttons{};  // left to right; the last is primary
    Answer onAnswer{};                   // may be empty
};

// The dialog record: the shown dialog while `open`, else the last one shown.
const Modal& modal();
// True while a dialog is shown.
bool modalOpen();
// Dialogs waiting behind the shown one.
std::size_t queuedModalCount();

// Shows a dialog with these values (copied), or, while one is shown, queues
// it to open after the shown one's answer. Either way an open popup menu
// closes. A dialog without buttons can only be closed by Escape (answer 0).
void openModal(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
               Modal::Answer onAnswer, const std::vector<Modal::Row>& rows = {});

// Shows a dialog with these values in place of the shown one, whose answer
// then never runs (a result that follows a "please wait" dialog); the queue
// stays as it is. With no dialog shown it opens like openModal.
void replaceModal(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
                  Modal::Answer onAnswer, const std::vector<Modal::Row>& rows = {});

// Draws the shown dialog and handles its clicks, keys and the mouse wheel
// (this frame's key queue and wheel); nothing when no dialog is shown.
void drawModal();
// The same with the keys, the wheel movement and the window size given
// (tests draw without a window). Keys and clicks answer only in a frame whose input layer
// is the dialog's (2), that is a frame that began with the dialog open, so a
// key or click that opened a dialog never answers it as well.
void drawModal(const std::vector<QueuedKey>& keys, float wheel, gfx::Size window);

// The first shown body line (the wheel scrolls the body 3 lines a notch).
int modalScroll();

// Where the shown dialog lies in a window of W × H pixels at the UI scale.
struct ModalLayout {
    float x = 0, y = 0, width = 0, height = 0;
    std::vector<std::string> lines;  // the body split at line feeds
    int visibleLines = 0;            // at most lines.size()
    float labelColumn = 0;           // widest row label
};
// Needs the UI fonts (measures text).
ModalLayout layoutModal(const Modal& dialog, int windowWidth, int windowHeight);

// Where the shown dialog's buttons lie in a window of that size, in the
// order of the buttons; empty when no dialog is shown. Needs the UI fonts.
struct ModalButtonPlace {
    std::string label;
    gfx::Rect rect;
};
std::vector<ModalButtonPlace> modalButtonPlaces(gfx::Size window);
// Where the shown dialog's pills were drawn in the last frame, labelled
// "<row label>: <choice>" ("Vista: Alzado"); empty when no dialog is shown.
const std::vector<ModalButtonPlace>& modalPillPlaces();

// The input layer of the frame as the dialogs decide it: 2 while the modal
// dialog is open, otherwise 1 while a popup menu is open, otherwise 0.
std::int32_t dialogInputLayer();

// Closes the dialog and empties the queue without calling any callback
// (start-up of tests, the end of the run).
void resetModal();
