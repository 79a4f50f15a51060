#pragma once

// The fifth tool set (dimensioning, mesh repair and curve utilities):
// appends its 31 entries and nothing else.
void registerTools5();
