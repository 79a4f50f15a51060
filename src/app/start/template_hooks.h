#pragma once

// Connects the template editor to the parts of the shell that read its flag
// or call it: the space switch, the project commands and the quit question,
// the exports, the defaults menu ("Nueva plantilla de lámina…", "Editar
// plantilla…"). Start-up calls it once.
void connectTemplateHooks();
