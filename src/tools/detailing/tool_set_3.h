#pragma once

// The third tool set (detailing and text): appends its six entries and
// nothing else.
void registerTools3();
