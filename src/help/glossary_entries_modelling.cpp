// Help entries of the modelling tools: surfaces and solids.

#include "help/glossary_entries.h"

namespace {

// These rows use the ids "superficies" and "solidos", written without an accent because the
// comparison with the section id is exact: "sólidos" would match nothing. The space is 1
// throughout, so each heading carries the "3D" badge. Empty text is written as "" and not as a
// null pointer, since layoutEntry reads the first character of the tip to see whether there is
// one. A long step may run over several literals without a newline: "Taladro" splits its first
// step that way and still yields three numbered steps, the newline after "centro." starting the
// second.
const GlossaryEntry kEntries[] = {
    // Surfaces.
    {"Plano", "superficies", 1, "Superficie rectangular por dos esquinas, sobre el plano de trabajo.",
     "Marca la primera esquina.\nMarca la esquina opuesta, o escribe «@ancho,alto».",
     "Para una cara de forma libre, dibuja la curva cerrada y usa «Superficie plana»."},
    {"Superficie plana", "superficies", 1, "Rellena curvas cerradas y planas; las interiores quedan como huecos.",
     "Selecciona las curvas cerradas y planas.\nPulsa Intro o clic derecho para crearla.",
     "Una curva dentro de otra hace un hueco en la superficie."},
    {"Superficie por puntos", "superficies", 1,
     "Superficie por un contorno de puntos, recto o curvo. Con una superficie o un sólido seleccionado, se dibuja "
     "sobre él.",
     "Marca los puntos del contorno.\nPulsa Intro para cerrarlo.\n"
     "Sobre un sólido, elige «Extruir», «Superpuesta» o «Hueco».",
     "«Tramos: curva» hace un contorno suave; «Deshacer punto» quita el último."},
    {"Extruir", "superficies", 1, "Extruye curvas a la distancia que marques; las cerradas dan un sólido.",
     "Selecciona las curvas.\nMarca la distancia, o escríbela.",
     "«Tapar» cierra los extremos y «Ambos lados» extruye hacia los dos lados a la vez. Las líneas sueltas que "
     "cierran un contorno se unen solas y dan un sólido."},
    {"Revolución", "superficies", 1, "Gira un perfil alrededor de un eje para hacer una pieza de revolución.",
     "Selecciona las curvas de perfil.\nMarca el inicio del eje.\nMarca el final del eje.\n"
     "Escribe el ángulo, o pulsa Intro para la vuelta entera.",
     "Un perfil cerrado que no toca el eje da una pieza con agujero, como un anillo."},
    {"Loft", "superficies", 1, "Superficie que pasa por varias curvas, en el orden en que las eliges.",
     "Selecciona las curvas en orden, al menos dos.\nPulsa Intro o clic derecho para aceptar.",
     "«Suave» la hace pasar en curva entre las secciones; «Tapar» cierra los extremos de curvas cerradas."},
    {"Barrido", "superficies", 1, "Desplaza uno o varios perfiles a lo largo de un carril.",
     "Selecciona el carril.\nSelecciona el perfil o los perfiles.\nPulsa Intro o clic derecho para aceptar.",
     "Dibuja el perfil en un extremo del carril, perpendicular a él. «Tapar» cierra los extremos."},
    {"Tubería", "superficies", 1, "Tubo de sección circular que sigue una curva.",
     "Selecciona las curvas.\nMarca el radio, o escríbelo.",
     "«Radio inicial y final» hace un tubo cónico; «Varios radios a lo largo», uno que cambia en los puntos que "
     "marques."},
    {"Espesor", "superficies", 1, "Convierte una superficie en un sólido con grosor.",
     "Selecciona las superficies.\nEscribe el espesor, o pulsa Intro para el que se muestra (negativo: hacia el "
     "otro lado).",
     "«Ambos lados» reparte el espesor a los dos lados de la superficie."},
    {"Sección como curvas", "superficies", 1,
     "Curvas del corte de sólidos y superficies por un plano vertical o a una altura.",
     "Selecciona los sólidos o superficies.\nMarca el primer punto de la línea de corte, o escribe una altura "
     "para un corte horizontal.\nMarca el segundo punto.",
     "Las curvas quedan en el modelo: con «Superficie plana» sacas la cara del corte."},

    // Solids.
    {"Caja", "solidos", 1, "Caja por dos esquinas de la base y la altura.",
     "Marca la primera esquina de la base.\nMarca la esquina opuesta, o escribe «@ancho,largo».\n"
     "Marca la altura, o escríbela.",
     "La base va sobre el plano de trabajo; una altura negativa la hace hacia abajo."},
    {"Caja centro", "solidos", 1, "Caja por el centro de la base, una esquina y la altura.",
     "Marca el centro de la base.\nMarca una esquina de la base.\nMarca la altura, o escríbela.", ""},
    {"Esfera", "solidos", 1, "Esfera por su centro y su radio.", "Marca el centro.\nMarca el radio, o escríbelo.",
     ""},
    {"Cilindro", "solidos", 1, "Cilindro por el centro de la base, el radio y la altura.",
     "Marca el centro de la base.\nMarca el radio, o escríbelo.\nMarca la altura, o escríbela.", ""},
    {"Cono", "solidos", 1, "Cono por el centro de la base, el radio y la altura.",
     "Marca el centro de la base.\nMarca el radio, o escríbelo.\nMarca la altura, o escríbela.", ""},
    {"Toroide", "solidos", 1, "Toroide (un anillo) por su centro, el radio mayor y el radio del tubo.",
     "Marca el centro.\nMarca el radio mayor, o escríbelo.\nMarca el radio del tubo, o escríbelo.", ""},
    {"Unión", "solidos", 1, "Une varios sólidos en uno solo.",
     "Selecciona los sólidos, al menos dos.\nPulsa Intro o clic derecho para aceptar.",
     "Solo funciona con sólidos cerrados; «Comprobar malla» te dice si uno no lo está."},
    {"Diferencia", "solidos", 1, "Resta unos sólidos de otros.",
     "Selecciona los sólidos de los que restar.\nPulsa Intro para continuar.\n"
     "Selecciona los sólidos que se restan.\nPulsa Intro o clic derecho para aceptar.",
     "Si seleccionas la pieza antes de empezar, la herramienta pasa directamente a pedir lo que se resta."},
    {"Intersección", "solidos", 1, "Deja solo el volumen común de varios sólidos.",
     "Selecciona los sólidos, al menos dos.\nPulsa Intro o clic derecho para aceptar.", ""},
    {"Tapar", "solidos", 1, "Cierra con caras planas las aberturas de una malla.",
     "Selecciona las mallas abiertas que quieres tapar.\nPulsa Intro o clic derecho.",
     "Solo se tapan las aberturas planas; después, «Comprobar malla» te dice si ha quedado cerrada."},
    {"Empujar y tirar", "solidos", 1, "Mueve una cara plana a lo largo de su normal, y la pieza crece o mengua con ella.",
     "Haz clic en una cara plana de un sólido o de una superficie.\n"
     "Marca la distancia, o escríbela (positiva hacia fuera, negativa hacia dentro).",
     "Con la referencia «Fin» llevas la cara justo hasta un punto de otra pieza."},
    {"Añadir material", "solidos", 1, "Extruye perfiles cerrados dibujados sobre una cara y los suma al sólido.",
     "Selecciona los perfiles cerrados dibujados sobre una cara.\nMarca la altura, o escríbela.",
     "Para dibujar sobre la cara, pon antes el «Plano de trabajo» en ella."},
    {"Quitar material", "solidos", 1,
     "Vacía el sólido con perfiles cerrados dibujados sobre una cara: cajeados y agujeros.",
     "Selecciona los perfiles cerrados dibujados sobre una cara.\nMarca la profundidad, o escríbela.",
     "Con una profundidad mayor que la pieza, el agujero la atraviesa."},
    {"Redondear aristas", "solidos", 1,
     "Redondea aristas rectas entre caras planas de un sólido, y los bordes curvos de cilindros y agujeros.",
     "Haz clic en las aristas, o arrastra un rectángulo sobre ellas.\n"
     "Escribe el radio, o pulsa Intro para el que se muestra.",
     "Un segundo clic quita una arista de la elección. El rectángulo solo elige las aristas que se ven."},
    {"Achaflanar aristas", "solidos", 1, "Corta en chaflán aristas rectas entre caras planas de un sólido.",
     "Haz clic en las aristas, o arrastra un rectángulo sobre ellas.\n"
     "Escribe la distancia, o pulsa Intro para la que se muestra.",
     "Un segundo clic quita una arista de la elección. Un borde curvo se elige entero con un clic."},
    {"Desfase de cara", "solidos", 1,
     "Contorno de una cara desfasado: como curva, como rebaje del centro o como marco en relieve.",
     "Elige en «Resultado» la curva, el rebaje o el marco.\nHaz clic en una cara plana de un sólido.\n"
     "Marca la distancia del desfase, o escríbela.\nPara el rebaje o el marco, escribe la profundidad.",
     "Sirve para marcos, tableros y cercos; una distancia negativa desfasa hacia fuera."},
    {"Vaciar", "solidos", 1, "Deja paredes de un grosor en un sólido convexo, con las caras que elijas abiertas.",
     "Selecciona el sólido.\nHaz clic en las caras que quedan abiertas.\n"
     "Escribe el grosor, o pulsa Intro para aplicar.",
     "Sin caras abiertas, la pieza queda hueca y cerrada por dentro."},
    {"Taladro", "solidos", 1, "Agujero circular o poligonal, pasante o ciego, perpendicular a una cara.",
     "Haz clic en la cara plana donde va el taladro (se engancha a centros, extremos y puntos medios), o escribe "
     "las coordenadas de su centro.\nEscribe el diámetro, o pulsa Intro para aceptarlo.\n"
     "Escribe la profundidad (0 = pasante), o pulsa Intro para aceptarla.",
     "«Circular», «Hexagonal» y «Cuadrado» cambian la forma del agujero en cualquier paso."},
    {"Partir sólido", "solidos", 1, "Divide un sólido en dos piezas con un plano.",
     "Selecciona el sólido o los sólidos.\nElige «Plano de trabajo», «Dos puntos» o «Cara».\n"
     "Pulsa Intro, marca los dos puntos o haz clic en la cara, según lo elegido.",
     "Con «Dos puntos» el plano pasa por la línea que marcas, perpendicular al plano de trabajo."},
    {"Coser", "solidos", 1, "Une caras o superficies sueltas en un sólido cerrado.",
     "Selecciona las caras o superficies.\nEscribe la tolerancia, o pulsa Intro para comprobar.\n"
     "Pulsa Intro para crear el sólido, si se cierra.",
     "Si no se cierra, prueba con una tolerancia algo mayor."},
    {"Proyectar curvas", "solidos", 1,
     "Proyecta curvas sobre una cara plana: según su normal, en vertical o según el plano de trabajo.",
     "Selecciona las curvas.\nElige la dirección en las opciones, si quieres otra.\nHaz clic en la cara plana.",
     "Lo que cae fuera de la cara se recorta. Para dividir la cara con las curvas, usa «Grabar curvas»."},
    {"Grabar curvas", "solidos", 1,
     "Divide una cara plana con curvas cerradas dibujadas dentro de ella; la línea queda como arista.",
     "Selecciona las curvas cerradas.\nHaz clic en la cara plana.",
     "Después, «Empujar y tirar» sobre una de las regiones la levanta o la hunde."},
    {"Torsión", "solidos", 1, "Tuerce sólidos y superficies alrededor de un eje.",
     "Selecciona los sólidos o superficies.\nMarca el primer punto del eje.\n"
     "Marca el segundo punto, o pulsa Intro para usar la normal del plano de trabajo.\n"
     "Escribe el ángulo total en grados, o pulsa Intro para aceptarlo.",
     "«Con límites» tuerce solo un tramo: antes no gira y después gira entero."},
};

}  // namespace

// Hands out a view of the rows without copying them, in the order written, and that order is what
// the reader sees within each section and among search results. The array sits in an unnamed
// namespace, so its name does not clash with the kEntries of the editing table, and this function
// is the way to reach it from other files.
std::span<const GlossaryEntry> modellingGlossaryEntries() { return kEntries; }
