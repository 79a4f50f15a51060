#pragma once

// The second tool set (curve and solid editing, arrays, annotation,
// measuring, aids): appends its 28 entries and nothing else.
void registerTools2();
