#pragma once

// Registers the sheets' actions (workspace/actions.h): "actualizar_vistas"
// (the sheet views follow the model) and "llevar_curvas" (the selected
// curves to the other space).
void registerSheetActions();
