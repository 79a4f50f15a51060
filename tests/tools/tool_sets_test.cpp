/*
 * Checks the tool registry against hand-written tables and then starts tools by name to see where
 * they run. The tables list entries in the order they were appended, while the registry is sorted
 * by group, so the order inside a group shows that sorting kept the order of appending. A start
 * through activateToolInSpace either leaves the tool in activeTool() or leaves none and puts a
 * refusal in the status line. The running tool, the status line and the active space are shared
 * state, so the checks cancel, clear or switch before a start that depends on them.
 */
#include "tools/tool_sets.h"

#include <algorithm>

#include "real_tools_fixtures.h"

namespace {

// One expected registry entry. The tables fill it by position, so the order of the fields must
// match the rows: {"Hélice", 98, 0, 1} is icon 98, group 0, space 1.
struct Expected {
    const char* name;
    // The group is the sort key of the registry. The spaces are bits: 1 is the 3D model, 2 the 2D
    // sheets, and 3 both, so a tool with 3 is refused in neither.
    int icon, group, spaces;
};

// The first set, in the order of appending.
const Expected kFirstSet[] = {
    {"Línea", 10, 0, 3},
    {"Polilínea", 11, 0, 3},
    {"Curva", 17, 0, 3},
    {"Rectángulo", 12, 0, 3},
    {"Círculo", 13, 0, 3},
    {"Arco", 14, 0, 3},
    {"Arco 3 puntos", 125, 9, 3},
    {"Arco inicio-centro-final", 126, 9, 3},
    {"Arco inicio-centro-ángulo", 127, 9, 3},
    {"Arco inicio-final-radio", 128, 9, 3},
    {"Arco inicio-final-ángulo", 129, 9, 3},
    {"Arco inicio-final-dirección", 130, 9, 3},
    {"Arco inicio-centro-cuerda", 131, 9, 3},
    {"Arco centro-inicio-cuerda", 132, 9, 3},
    {"Arco continuar", 133, 9, 3},
    {"Línea longitud-ángulo", 142, 9, 3},
    {"Círculo centro-diámetro", 134, 9, 3},
    {"Círculo 2 puntos", 135, 9, 3},
    {"Círculo 3 puntos", 136, 9, 3},
    {"Caja centro", 143, 9, 1},
    {"Rectángulo centro", 137, 9, 3},
    {"Rectángulo 3 puntos", 138, 9, 3},
    {"Elipse por eje", 139, 9, 3},
    {"Polígono circunscrito", 140, 9, 3},
    {"Polígono por arista", 141, 9, 3},
    {"Elipse", 15, 0, 3},
    {"Polígono", 16, 0, 3},
    {"Espiral", 97, 0, 3},
    {"Hélice", 98, 0, 1},
    {"Plano", 18, 2, 1},
    {"Superficie plana", 19, 2, 1},
    {"Superficie por puntos", 82, 2, 1},
    {"Extruir", 20, 2, 1},
    {"Revolución", 21, 2, 1},
    {"Loft", 22, 2, 1},
    {"Barrido", 23, 2, 1},
    {"Tubería", 24, 2, 1},
    {"Caja", 25, 3, 1},
    {"Esfera", 26, 3, 1},
    {"Cilindro", 27, 3, 1},
    {"Cono", 28, 3, 1},
    {"Toroide", 29, 3, 1},
    {"Unión", 30, 3, 1},
    {"Diferencia", 31, 3, 1},
    {"Intersección", 32, 3, 1},
    {"Tapar", 33, 3, 1},
    {"Mover", 34, 4, 3},
    {"Copiar", 35, 4, 3},
    {"Rotar", 36, 4, 3},
    {"Escalar", 37, 4, 3},
    {"Simetría", 38, 4, 3},
    {"Unir", 39, 5, 3},
    {"Descomponer", 40, 5, 3},
    {"Eliminar", 41, 5, 3},
};

// The second set, in the order of appending.
const Expected kSecondSet[] = {
    {"Recortar", 52, 1, 3},
    {"Partir", 53, 1, 3},
    {"Empalme", 54, 1, 3},
    {"Chaflán", 55, 1, 3},
    {"Desfase", 56, 1, 3},
    {"Editar puntos", 57, 1, 3},
    {"Espesor", 58, 2, 1},
    {"Empujar y tirar", 77, 3, 1},
    {"Añadir material", 80, 3, 1},
    {"Quitar material", 81, 3, 1},
    {"Matriz", 59, 4, 3},
    {"Matriz polar", 60, 4, 3},
    {"Alinear", 61, 4, 3},
    {"Orientar por puntos", 124, 4, 3},
    {"Vincular", 62, 5, 3},
    {"Texto", 69, 6, 2},
    {"Cota", 70, 6, 2},
    {"Cota alineada", 71, 6, 2},
    {"Cota de radio", 72, 6, 2},
    {"Cota de diámetro", 78, 6, 2},
    {"Cota angular", 79, 6, 2},
    {"Sombreado", 73, 6, 2},
    {"Distancia", 63, 7, 3},
    {"Ángulo", 64, 7, 3},
    {"Área", 65, 7, 3},
    {"Plano de trabajo", 66, 8, 1},
    {"Plano de corte", 67, 8, 1},
    {"Imagen", 68, 8, 3},
};

// The third set, in the order of appending.
const Expected kThirdSet[] = {
    {"Texto 3D", 90, 0, 1},
    {"Sección como curvas", 88, 2, 1},
    {"Redondear aristas", 85, 3, 1},
    {"Achaflanar aristas", 86, 3, 1},
    {"Desfase de cara", 87, 3, 1},
    {"Texto a curvas", 89, 6, 2},
};

// The fifth set, in the order of appending.
const Expected kFifthSet[] = {
    {"Editar imagen", 99, 8, 3},
    {"Igualar propiedades", 100, 5, 3},
    {"Extender", 101, 1, 3},
    {"Dividir", 102, 1, 3},
    {"Empalme múltiple", 103, 1, 3},
    {"Invertir", 104, 1, 3},
    {"Distribuir", 105, 4, 3},
    {"Estirar", 144, 4, 3},
    {"Punto base", 145, 4, 3},
    {"Insertar componente", 146, 4, 3},
    {"Recortar con cerca", 106, 1, 3},
    {"Aplanar", 107, 1, 3},
    {"Vaciar", 108, 3, 1},
    {"Taladro", 109, 3, 1},
    {"Partir sólido", 110, 3, 1},
    {"Coser", 111, 3, 1},
    {"Comprobar malla", 112, 7, 1},
    {"Matriz sobre curva", 114, 4, 3},
    {"Torsión", 115, 3, 1},
    {"Curvas intermedias", 116, 0, 3},
    {"Cota de nivel", 117, 6, 2},
    {"Cota de línea base", 118, 6, 2},
    {"Acotación rápida", 119, 6, 2},
    {"Línea de eje", 120, 6, 2},
    {"Tabla", 121, 6, 2},
    {"Directriz", 122, 6, 2},
    {"Detalle ampliado", 123, 6, 2},
    {"Proyectar curvas", 147, 3, 1},
    {"Grabar curvas", 148, 3, 1},
    {"Reparar malla", 149, 7, 1},
    {"Distancia mínima", 113, 7, 3},
};

// Keeps the registry's own order and does not sort, so comparing the result with a list also
// checks positions. A group without tools gives an empty list.
std::vector<std::string> namesOfGroup(int group) {
    std::vector<std::string> out;
    for (const ToolEntry& e : toolRegistry())
        if (e.group == group) out.push_back(e.name);
    return out;
}

using ToolSetsTest = ToolsTest;

// Starts a tool of one space only from the other space: nothing starts and
// the status line names the tool's space.
void expectRefusedInTheOtherSpace(const Expected& x) {
    SCOPED_TRACE(x.name);
    // A tool left from an earlier case would make the null check below fail. The status is cleared
    // after the cancel, so the sentence compared at the end can only come from this start.
    cancelTool();
    setStatus("");
    // Goes to the space where the tool does not belong. For spaces 1 the sheets must be active, so
    // it exchanges when they are not; for spaces 2 it exchanges when they are. An entry with 3
    // must not be passed: it would be treated as a sheets tool and expected to be refused.
    if (sheetsActive() != (x.spaces == 1)) exchangeSpaces();
    activateToolInSpace(x.name);
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(statusText(), std::string(x.name) + (x.spaces == 1 ? " solo está en el espacio 3D."
                                                                   : " solo está en el espacio 2D."));
}

TEST_F(ToolSetsTest, EveryEntryOnceWithItsIconGroupAndSpaces) {
    // The order in this list does not matter, since entries are looked up by name; the next test
    // covers order.
    std::vector<Expected> all(std::begin(kFirstSet), std::end(kFirstSet));
    all.insert(all.end(), std::begin(kSecondSet), std::end(kSecondSet));
    all.insert(all.end(), std::begin(kThirdSet), std::end(kThirdSet));
    all.insert(all.end(), std::begin(kFifthSet), std::end(kFifthSet));
    all.push_back({"Moldear", 96, 3, 1});
    all.push_back({"Ventana de vista", 93, 6, 2});
    // Guards the tables themselves: the terms add up to 121, and the two single ones are the
    // entries pushed by hand above. A row added to a table needs its term raised here.
    ASSERT_EQ(all.size(), 54u + 28u + 6u + 1u + 31u + 1u);
    // Equal sizes, together with each expected name found exactly once below, leave no room for an
    // entry the tables do not list.
    EXPECT_EQ(toolRegistry().size(), all.size());
    for (const Expected& x : all) {
        SCOPED_TRACE(x.name);
        auto named = [&](const ToolEntry& e) { return e.name == x.name; };
        EXPECT_EQ(std::count_if(toolRegistry().begin(), toolRegistry().end(), named), 1);
        int i = findToolIndex(x.name);
        // Stops before a negative index is cast to size_t, which would turn it into a huge
        // position.
        ASSERT_GE(i, 0);
        const ToolEntry& e = toolRegistry()[size_t(i)];
        EXPECT_EQ(e.icon, x.icon);
        EXPECT_EQ(e.group, x.group);
        EXPECT_EQ(e.spaces, x.spaces);
        EXPECT_FALSE(e.description.empty());
    }
}

TEST_F(ToolSetsTest, SortedByGroupKeepingTheOrderOfAppending) {
    const std::vector<ToolEntry>& r = toolRegistry();
    // Compares groups only, so entries of the same group count as sorted in whatever order they
    // stand. The checks that follow pin the order inside the groups.
    EXPECT_TRUE(std::is_sorted(r.begin(), r.end(), [](const ToolEntry& a, const ToolEntry& b) { return a.group < b.group; }));
    EXPECT_LT(findToolIndex("Línea"), findToolIndex("Polilínea"));
    EXPECT_LT(findToolIndex("Arco centro-inicio-cuerda"), findToolIndex("Arco continuar"));

    // By the tables group 0 has twelve names: ten from the first set, then "Texto 3D" and "Curvas
    // intermedias" from later sets. The first ten are compared here and the last one further down.
    std::vector<std::string> curves = namesOfGroup(0);
    std::vector<std::string> firstCurves(curves.begin(), curves.begin() + 10);
    EXPECT_EQ(firstCurves, (std::vector<std::string>{"Línea", "Polilínea", "Curva", "Rectángulo", "Círculo", "Arco",
                                                     "Elipse", "Polígono", "Espiral", "Hélice"}));
    std::vector<std::string> variants = namesOfGroup(9);
    ASSERT_GE(variants.size(), 9u);
    // Rows 6 to 14 of the first set are the nine arc variants, from "Arco 3 puntos" to "Arco
    // continuar". A row inserted before them shifts the 6.
    for (int m = 0; m < 9; ++m) EXPECT_EQ(variants[size_t(m)], kFirstSet[6 + m].name);
    EXPECT_EQ(namesOfGroup(1),
              (std::vector<std::string>{"Recortar", "Partir", "Empalme", "Chaflán", "Desfase", "Editar puntos",
                                        "Extender", "Dividir", "Empalme múltiple", "Invertir", "Recortar con cerca",
                                        "Aplanar"}));
    // Registered after every curve-editing tool, the in-between curves
    // still sort among the curves.
    EXPECT_EQ(curves.back(), "Curvas intermedias");
    EXPECT_LT(findToolIndex("Curvas intermedias"), findToolIndex("Recortar"));
    // The third set's solid tools follow the first and second sets'.
    std::vector<std::string> solids = namesOfGroup(3);
    auto at = std::find(solids.begin(), solids.end(), "Redondear aristas");
    ASSERT_NE(at, solids.end());
    EXPECT_EQ(std::vector<std::string>(at, at + 3),
              (std::vector<std::string>{"Redondear aristas", "Achaflanar aristas", "Desfase de cara"}));
    // "Quitar material" is the last solid tool of the second set and "Vaciar" the first of the
    // fifth, so these two lines enclose the third set's tools from both sides.
    EXPECT_GT(findToolIndex("Redondear aristas"), findToolIndex("Quitar material"));
    EXPECT_LT(findToolIndex("Desfase de cara"), findToolIndex("Vaciar"));
    // The second set's annotation tools, then the third's and the fifth's,
    // then the paper-space tool.
    EXPECT_EQ(namesOfGroup(6),
              (std::vector<std::string>{"Texto", "Cota", "Cota alineada", "Cota de radio", "Cota de diámetro",
                                        "Cota angular", "Sombreado", "Texto a curvas", "Cota de nivel", "Cota de línea base",
                                        "Acotación rápida", "Línea de eje", "Tabla", "Directriz", "Detalle ampliado",
                                        "Ventana de vista"}));
}

TEST_F(ToolSetsTest, EachStartCreatesAFreshTool) {
    for (const char* name : {"Línea", "Extruir", "Cota alineada", "Texto", "Tabla", "Directriz"}) {
        SCOPED_TRACE(name);
        const ToolEntry& e = toolRegistry()[size_t(findToolIndex(name))];
        ASSERT_TRUE(e.factory);
        // Both tools are alive at once, so different addresses prove two objects; had the first
        // been destroyed already, the second could have reused its memory.
        std::unique_ptr<Tool> a = e.factory(), b = e.factory();
        ASSERT_TRUE(a && b);
        EXPECT_NE(a.get(), b.get());
        EXPECT_FALSE(a->finished);
    }
    // Tools still to come start nothing and leave no tool running.
    for (size_t i = 0; i < toolRegistry().size(); ++i) {
        // Only entries without a factory are tried, so the loop checks nothing once every tool has
        // one.
        if (toolRegistry()[i].factory) continue;
        activateTool(int(i));
        EXPECT_EQ(activeTool(), nullptr) << toolRegistry()[i].name;
    }
}

// Starts in the model, where a tool with spaces 2 is refused and one with 3 runs; then on the
// sheets, where 1 is refused and 2 runs.
TEST_F(ToolSetsTest, SpacesDecideWhereAToolStarts) {
    activateToolInSpace("Texto");
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(statusText(), "Texto solo está en el espacio 2D.");
    activateToolInSpace("Línea");
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->name, "Línea");

    // Ends "Línea", so that the null check after the next refusal speaks of "Extruir" alone.
    cancelTool();
    enterSheets();
    activateToolInSpace("Extruir");
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(statusText(), "Extruir solo está en el espacio 3D.");
    activateToolInSpace("Cota");
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->name, "Cota");
}

TEST_F(ToolSetsTest, ThirdSetKeepsItsSpacesAndMakesBothEdgeTools) {
    // Needs no filter, because no row of this set has spaces 3.
    for (const Expected& x : kThirdSet) expectRefusedInTheOtherSpace(x);
    cancelTool();
    // The edge tools below have spaces 1 and need the model. The last row, "Texto a curvas",
    // already leaves it active; the check keeps this true if the rows are reordered.
    if (sheetsActive()) exchangeSpaces();
    // Rounding and chamfering are one tool told apart by its prompt.
    activateToolInSpace("Redondear aristas");
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->name, "Redondear aristas");
    EXPECT_NE(activeTool()->prompt().find("quieres redondear"), std::string::npos);
    // Started while "Redondear aristas" still runs, so this also checks that a new start takes the
    // place of the running tool.
    activateToolInSpace("Achaflanar aristas");
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->name, "Achaflanar aristas");
    EXPECT_NE(activeTool()->prompt().find("quieres achaflanar"), std::string::npos);
}

TEST_F(ToolSetsTest, FifthSetKeepsItsSpaces) {
    // The sheet annotations of the set are refused in the model, its solid
    // and mesh tools on the sheets.
    for (const Expected& x : kFifthSet)
        if (x.spaces != 3) expectRefusedInTheOtherSpace(x);
    cancelTool();
    // The last row tried above, "Reparar malla", belongs to the model and so was refused on the
    // sheets, which are already active here.
    enterSheets();
    for (const char* name : {"Tabla", "Directriz"}) {
        // "Directriz" starts with "Tabla" still running and must replace it.
        activateToolInSpace(name);
        ASSERT_NE(activeTool(), nullptr) << name;
        EXPECT_EQ(activeTool()->name, name);
    }
}

}  // namespace
