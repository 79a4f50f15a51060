#include "app/shell_services.h"
#include "model/document.h"

// One record for the whole run: switching spaces swaps the contents of the
// model and sheets documents in and out of it, so a reference taken once
// stays valid.
Document& activeDocument() {
    static Document document;
    return document;
}
