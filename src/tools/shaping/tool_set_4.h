#pragma once

// The fourth tool set (shaping): appends its one entry, "Moldear", and
// nothing else.
void registerTools4();
