/*
 * Holds the section headings and general topics of the help and joins the tools' entry rows, which
 * come from three other sources, into one table. The three tables are handed out as references to
 * function-local statics, so a caller may keep a reference or a pointer into them instead of
 * copying. The lookup by name walks the joined table and hands back a pointer into it, so both see
 * the same order and the same objects. The folding of text for searches stands apart: it reads
 * none of the tables and works on whatever bytes it is given.
 */
#include "help/glossary.h"

#include <cstring>

#include "help/glossary_entries.h"

// The id is the link to the tools: a row belongs here when its section field holds the same text,
// as "curvas" does in the row of «Línea». Renaming an id therefore means renaming it in the entry
// rows too. The check against the tool registry compares names and spaces but not section ids, so
// it writes no log line about a row whose id has no section. The titles and descriptions can
// change freely, since no entry refers to them.
const std::vector<GlossarySection>& glossarySections() {
    static const std::vector<GlossarySection> sections = {
        {"curvas", "Curvas",
         "Líneas, formas cerradas y curvas libres. Se dibujan sobre el plano de trabajo (en la lámina, sobre el "
         "papel)."},
        {"arcos", "Arcos",
         "El arco tiene nueve formas más de dibujarse: elígela mientras dibujas con la opción «Método…», con un "
         "clic derecho en el botón del arco o escribiendo el alias de la forma."},
        {"espiral", "Espiral y hélice",
         "Una sola herramienta con dos entradas: la espiral plana (3D y láminas) y la hélice (solo 3D). Son curvas "
         "abiertas que se pueden extruir, barrer o convertir en tubo."},
        {"editarcurvas", "Editar curvas",
         "Cortan, alargan, redondean o copian curvas ya dibujadas. Casi todas respetan los arcos exactos."},
        {"deformar", "Deformar: Editar puntos y Moldear",
         "Mover vértices sueltos o tirar de una zona entera de una superficie o un sólido."},
        {"superficies", "Superficies", "Superficies y piezas a partir de curvas. Solo en el espacio 3D."},
        {"solidos", "Sólidos",
         "Cuerpos cerrados, booleanas y trabajo de caras y aristas. Solo en el espacio 3D."},
        {"transformar", "Transformar",
         "Mueven, copian, giran y reparten fendros. Funcionan igual en 3D y en las láminas."},
        {"editar", "Editar", "Unir, separar, borrar, vincular copias e igualar propiedades."},
        {"anotar", "Anotar", "Textos, cotas y rayados. Solo en las láminas (espacio 2D)."},
        {"papel", "Espacio papel (2D)",
         "La lámina es el papel, en mm. Las ventanas de vista muestran el modelo a su escala; lo que dibujas en la "
         "lámina va al papel, nunca al modelo."},
        {"medir", "Medir", "Medidas que no cambian el dibujo (salvo si pides dejar la línea)."},
        {"ayudas", "Ayudas", "Planos de trabajo y de corte, e imágenes para calcar."},
    };
    return sections;
}

// The joined table is a second copy of the rows, but a shallow one: each row is five pointers and
// an int, and the copied pointers still lead to the same string literals.
const std::vector<GlossaryEntry>& glossaryEntries() {
    // The lambda is called on the spot, so the joining runs once, as the initialiser of the
    // static. This lets the vector be filled step by step and still be const afterwards, which
    // keeps pointers to its elements valid: no later insertion can move them.
    static const std::vector<GlossaryEntry> entries = [] {
        std::vector<GlossaryEntry> all;
        // The three calls return the same span type, which lets the braced list form without
        // naming it; copying a span copies a pointer and a length, not the rows. The order of the
        // calls is the order of the table, so swapping two of them reorders the help and could
        // change which row a lookup by name meets first.
        for (auto part : {drawingGlossaryEntries(), modellingGlossaryEntries(), editingGlossaryEntries()})
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }();
    return entries;
}

// The flag at the end of each topic splits the list in two around the tool sections: the first
// four, from "comandos" to "referencias", come before them and the five from "grosores" on come
// after. Neighbouring literals are joined by the compiler with nothing between them, so a break in
// the source is not a break in the help. Each new item needs its own "\n" before it, and a literal
// that continues a sentence must carry the space between the words.
const std::vector<HelpTopic>& helpTopics() {
    static const std::vector<HelpTopic> topics = {
        {"comandos", "La barra de comandos",
         "Sin ninguna herramienta activa, escribe el alias o el nombre de una herramienta e Intro o Espacio: "
         "arranca igual que desde su botón.\n"
         "- Mayúsculas y minúsculas dan igual; el nombre vale con o sin tildes («círculo», «CIRCULO»).\n"
         "- Los nombres de varias palabras se escriben con sus espacios («cota alineada», «empujar y tirar») o "
         "todo junto.\n"
         "- Si lo escrito ya es una herramienta («cota»), Espacio la inicia, salvo que el nombre pueda seguir "
         "(«cota» y después «cota alineada»): entonces Espacio sigue escribiendo e Intro inicia la corta.\n"
         "- Los alias propios se marcan con * en este glosario. Se cambian en Ver > Alias y atajos de teclado.\n"
         "- Clic derecho en el dibujo con una herramienta activa: Intro. Sin herramienta: repite la última.",
         false},
        {"entrada", "Entrada precisa por teclado",
         "Con una herramienta activa, escribe y pulsa Intro. Los decimales van con punto, como los muestran "
         "las cotas y las cotas de nivel (+40.00).\n"
         "- Un número: distancia, radio, altura o ángulo, según lo que pida la herramienta.\n"
         "- «x,y» o «x,y,z»: coordenadas absolutas. «@x,y»: relativas al último punto. «x,y» va al plano de "
         "la vista que hay bajo el puntero (sin puntero en una vista, al de la vista activa): la línea de "
         "órdenes lo nombra mientras escribes.\n"
         "- Una escala, donde se pide: «1:50» reduce, «2:1» amplía.\n"
         "- «100<45»: polares desde el origen del plano de trabajo. «@100<45»: polares desde el último punto.\n"
         "- «<45» e Intro: bloquea la dirección; luego un número es la distancia (Esc lo quita).\n"
         "- Medidas con nombre (pestaña Medidas): «grosor», «2*grosor + 10» o «@ancho,0» en cualquier campo.\n"
         "- Ctrl mientras mueves un punto: modo ascensor (solo en vertical, perpendicular al plano de trabajo).\n"
         "El ángulo se mide en el plano de trabajo, desde su eje X, en sentido antihorario y en grados.",
         false},
        {"raton", "El ratón",
         "- Clic izquierdo: seleccionar o marcar puntos. Mayús añade, Ctrl quita, Ctrl+Mayús alterna.\n"
         "- Arrastrar en vacío: ventana (de izquierda a derecha, lo que queda dentro) o captura (de derecha a "
         "izquierda, lo que toca).\n"
         "- Clic derecho: Intro, o repetir la última herramienta. Arrastrar con el derecho: orbitar (perspectiva) "
         "o desplazar.\n"
         "- Rueda: zoom. Botón central o Mayús + derecho: desplazar.\n"
         "- Doble clic en el nombre de una vista: maximizarla.\n"
         "- Clic derecho sobre el botón de una herramienta con variantes: paleta con sus formas de dibujar.\n"
         "- Clic derecho sobre el título de una barra de herramientas: mover, ocultar, tamaño y color.",
         false},
        {"referencias", "Referencias y guías",
         "Abajo, en la barra de estado:\n"
         "- Forzado: el cursor salta a la rejilla. Orto: solo horizontal y vertical (Mayús lo invierte).\n"
         "- Referencias de fendro: Fin, Medio, Centro (también cuadrantes), Int (intersección), Cerca, Perp "
         "(perpendicular) y Tan (tangente). Perp y Tan necesitan un punto base.\n"
         "- Guías: los puntos de referencia por los que pasa el cursor quedan adquiridos (una cruz, hasta cuatro); "
         "al alinearse el cursor con uno, se engancha y aparece una línea de trazos. Con dos guías, va a su cruce.",
         false},
        {"grosores", "Grosores y tipos de línea",
         "- Cada capa tiene color, nombre, grosor y tipo de línea; un fendro puede tener los suyos (panel "
         "Propiedades).\n"
         "- En las ventanas: lo cortado sale más grueso, lo visto con su grosor y lo oculto más fino y a trazos.",
         true},
        {"proyecto", "Proyecto y archivos",
         "- Guardar: carpeta con el modelo (OBJ) y las láminas (SVG), o un solo archivo .fendro "
         "(Predeterminados).\n"
         "- Exportar: PDF y SVG de las láminas; DXF del proyecto (modelo 3D, vistas en 2D y una presentación por "
         "lámina); DXF de la lámina en R12 (máxima compatibilidad) o R2000 (grosores, presentación y sombreados "
         "editables).\n"
         "- Importar DXF en 2D: el espacio modelo va a la lámina activa y cada presentación, a una lámina nueva "
         "(sin reconstruir sus ventanas gráficas). Las cotas que Fendro no tiene llegan como líneas y texto "
         "agrupados.",
         true},
        {"predeterminados", "Predeterminados",
         "- Plantillas de lámina con su cajetín, escalas propias, escala gráfica, rótulos de las ventanas, grosor "
         "de las capas nuevas y formato de guardado.",
         true},
        {"organizar", "Organizar el modelo",
         "- Edición: agrupar, desagrupar, ocultar, aislar y mostrar todo. «Hacer componente»: sus copias cambian "
         "juntas.\n"
         "- Pestaña Fendros, a la derecha: lista, ojos y filtros por capa y por tipo.",
         true},
        {"atajos", "Atajos de teclado",
         "- Intro o Espacio: aceptar. Esc: cancelar.\n"
         "Los atajos actuales (con los que hayas cambiado) se listan debajo; se cambian en Ver > Alias y atajos "
         "de teclado.",
         true},
    };
    return topics;
}

// A plain scan from the front, so with two rows of one name the earlier one wins. Comparing with a
// view measures each row's name up to its terminating zero, so a row's name must not be null.
// Nothing is folded here: «círculo» does not find «Círculo», and a caller that wants a loose match
// has to fold both sides itself. The pointer leads into the static table and must not be freed.
const GlossaryEntry* findGlossaryEntry(std::string_view name) {
    for (const GlossaryEntry& e : glossaryEntries())
        if (name == e.name) return &e;
    return nullptr;
}

// Goes through the text once, trying a two-byte accented letter at each position before treating
// the byte as a single one. «Círculo», 8 bytes in UTF-8, becomes "circulo", 7 bytes, so a position
// found in the folded text is not an offset into the original. Both the text searched and the
// words sought must be folded for a comparison to work. An accent written as a separate combining
// mark is not in the table: its base letter is kept and the bytes of the mark are copied.
std::string foldForSearch(std::string_view text) {
    // The fourteen letters in the order they are tried: the lower-case
    // vowels and ñ first, then their capitals.
    static constexpr struct {
        // Room for the two UTF-8 bytes of the letter and the terminating zero of its literal: "é"
        // is C3 A9 00. The source must be compiled with UTF-8 literals for this to match. A
        // character of three bytes would not fit and would stop the compilation, so the table
        // cannot silently take one that the two-byte comparison below would miss.
        char bytes[3];
        char plain;
    } kFolded[] = {
        {"á", 'a'}, {"é", 'e'}, {"í", 'i'}, {"ó", 'o'}, {"ú", 'u'}, {"ü", 'u'}, {"ñ", 'n'},
        {"Á", 'a'}, {"É", 'e'}, {"Í", 'i'}, {"Ó", 'o'}, {"Ú", 'u'}, {"Ü", 'u'}, {"Ñ", 'n'},
    };
    std::string out;
    // Each step writes one byte for the one or two it reads, so the input's length is enough and
    // the string does not grow again during the loop.
    out.reserve(text.size());
    // The step is missing from the header because it varies: 2 bytes after a folded letter, 1
    // after any other byte.
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        // Both bytes of a pair must exist before they are compared. A text cut after the first
        // byte of an accented letter skips the table, and that lone byte is copied below.
        if (i + 1 < text.size()) {
            for (const auto& f : kFolded) {
                // In valid UTF-8 the first byte, C3, never occurs as a later byte of a character,
                // so a match cannot begin in the middle of another letter. À (C3 80) matches no
                // row: its C3 is copied, then 80 fails as a first byte and is copied too.
                if (text[i] == f.bytes[0] && text[i + 1] == f.bytes[1]) {
                    out += f.plain;
                    i += 2;
                    // The break leaves just the loop over the table, so this flag tells the outer
                    // loop that the position is already dealt with. Without it the byte after the
                    // letter would be copied with no test for an accent.
                    replaced = true;
                    break;
                }
            }
        }
        if (replaced) continue;
        const char c = text[i++];
        // Adding 32 turns an ASCII capital into its small letter: 'C' is 67 and 'c' is 99. The
        // bytes of longer UTF-8 characters fall outside A–Z whether char is signed (negative) or
        // unsigned (128 or more), so they pass through unchanged, and the result does not depend
        // on the locale.
        out += (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    }
    return out;
}
