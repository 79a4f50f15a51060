#pragma once

// The first tool set (drawing and modelling: curves, surfaces, solids,
// transforms, editing): appends its entries to the tool registry and
// nothing else.
void registerTools();
