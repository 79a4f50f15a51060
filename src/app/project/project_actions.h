#pragma once

// Registers the project's actions: "nuevo", "abrir", "guardar",
// "guardar_como" and "salir" (workspace/actions.h).
void registerProjectActions();
