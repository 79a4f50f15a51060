/*
 * Holds the template editor's single state record, built on first call.
 */
#include "workspace/template_design.h"

TemplateDesignState& templateDesignState() {
    static TemplateDesignState state;
    return state;
}
