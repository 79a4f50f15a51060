#pragma once

// The tools of paper-space editing ("Ventana de vista"); appends only.
void registerPaperTools();
