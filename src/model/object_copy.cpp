#include "model/object_copy.h"

void detachFromGeneratedView(Object& copy) {
    // Nothing is stored for an object whose extras hold only defaults.
    ObjectExtras* x = copy.extras.editIfStored();
    if (!x) return;
    x->viewId = 0;
    x->dimAnchors.clear();
    x->genKey = 0;
    x->retouched = false;
}
