/*
 * Checks the texts of the command line as plain strings, with no window: the hint for a half-typed
 * tool name, the status joined to the prompt, the prompt cut for a narrow strip, and raw text put
 * on one line. Only the hint depends on shared state, the registered tools.
 */
#include "app/input/command_line.h"

#include "typed_input_fixtures.h"

namespace {

class CommandLine : public InputTest {};

TEST_F(CommandLine, TheHintSaysWhatEnterOrSpaceWouldStart) {
    registerTools({testEntry("Línea", 0, kToolInModel), testEntry("Superficie plana", 2, kToolInModel),
                   testEntry("Caja", 3, kToolInModel), testEntry("Caja centro", 3, kToolInModel)});
    struct Case {
        const char* typed;
        const char* hint;
    };
    // "LINEA" finds "Línea" without its accent. "SUPERFICIE" is only the first word of a name, so
    // Enter is not offered; "CAJA" is a whole name that also begins "Caja centro", so Enter and
    // Space do different things.
    const Case cases[] = {
        {"L", "Intro o Espacio: Línea  ·  Esc para borrar"},
        {"LINEA", "Intro o Espacio: Línea  ·  Esc para borrar"},
        {"SUPERFICIE", "Espacio: siguiente palabra  ·  Esc para borrar"},
        {"CAJA", "Intro: Caja  ·  Espacio: siguiente palabra  ·  Esc para borrar"},
        {"XQ", "No hay ninguna herramienta con ese nombre  ·  Esc para borrar"},
    };
    for (const Case& c : cases) EXPECT_EQ(toolNameHint(c.typed), c.hint) << c.typed;
}

TEST(CommandLineText, TheStatusGoesAheadOfThePromptOnce) {
    EXPECT_EQ(promptWithStatus("Segundo punto", "Cancelado."), "Cancelado.  ·  Segundo punto");
    EXPECT_EQ(promptWithStatus("Segundo punto", ""), "Segundo punto");
    // Already part of the prompt without its dot: shown once.
    EXPECT_EQ(promptWithStatus("Primer punto  ·  Intro para terminar", "Primer punto. "),
              "Primer punto  ·  Intro para terminar");
}

TEST(CommandLineText, ANarrowStripDropsTheHintsAboutEnter) {
    EXPECT_EQ(shortenedPrompt("Siguiente punto  ·  Intro para terminar"), "Siguiente punto");
    // Both parts about Enter go, not just the last one.
    EXPECT_EQ(shortenedPrompt("Radio  ·  Intro o clic derecho para aceptar  ·  Intro para continuar"), "Radio");
    EXPECT_EQ(shortenedPrompt("Radio"), "Radio");
}

TEST(CommandLineText, LineBreaksOfRawTextShowAsSlashes) {
    EXPECT_EQ(shownCommandText("uno\ndos"), "uno / dos");
    EXPECT_EQ(shownCommandText(""), "");
}

}  // namespace
