/*
 * Hands out the version text that FENDRO_VERSION fixes at compile time.
 */
#include "app/version.h"

const char* fendroVersion() { return FENDRO_VERSION; }
