/*
 * Wraps the FENDRO_VERSION macro in a function that other code can call.
 */
#include "app/settings/version.h"

const char* fendroVersion() { return FENDRO_VERSION; }
