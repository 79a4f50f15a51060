// Help entries of the drawing tools: curves, arcs, spiral and helix, curve
// editing and deforming.

#include "help/glossary_entries.h"

namespace {

// Each row gives name, section id, space, description, steps and tip, in that order. The name must
// equal the registered one to the byte, accents included, or the check logs both a tool without a
// row and a row without a tool. Space is 3 except for «Texto 3D», «Hélice» and «Moldear», which
// are 1, and must follow the tool's own spaces. A missing tip is "", not null. Rows stand in the
// order the help shows them, so a new one goes among those of its section. "\n" separates steps; a
// line break between literals does not.
const GlossaryEntry kEntries[] = {
    // Curves.
    {"Línea", "curvas", 3, "Dibuja un segmento recto entre dos puntos.",
     "Marca el inicio.\nMarca el final, o escribe la longitud, «x,y», «@x,y» o «@longitud<ángulo».",
     "Con «<45» e Intro bloqueas la dirección; después, un número es la distancia. Orto (Mayús lo invierte) "
     "fuerza horizontal o vertical."},
    {"Línea longitud-ángulo", "curvas", 3, "Línea por su inicio, un ángulo y una longitud.",
     "Marca el inicio.\nEscribe el ángulo en grados desde el eje X, o marca la dirección.\n"
     "Escribe la longitud (con signo), o marca un punto.",
     ""},
    {"Polilínea", "curvas", 3, "Tramos rectos encadenados en un solo fendro; también tramos de arco tangentes.",
     "Marca el primer punto.\nMarca los puntos siguientes, o escríbelos («@x,y», «@longitud<ángulo»).\n"
     "Pulsa Intro o clic derecho para terminar, o «Cerrar» para cerrarla.",
     "«Arco» cambia a tramos de arco tangentes al anterior y «Línea» vuelve a los rectos. «Deshacer punto» quita "
     "el último."},
    {"Curva", "curvas", 3, "Curva suave que pasa por los puntos que marcas.",
     "Marca el primer punto.\nMarca los puntos por los que pasa.\n"
     "Pulsa Intro o clic derecho para terminar, o «Cerrar» para cerrarla.",
     "Con «Editar puntos» mueves después sus puntos y la curva se rehace suave."},
    {"Rectángulo", "curvas", 3, "Rectángulo por dos esquinas opuestas, con los lados según los ejes del plano de trabajo.",
     "Marca la primera esquina.\nMarca la esquina opuesta, o escribe «@ancho,alto».",
     "Un ancho o un alto negativo lo dibuja hacia el otro lado. Para un rectángulo inclinado, usa «Rectángulo 3 "
     "puntos»."},
    {"Rectángulo centro", "curvas", 3, "Rectángulo por su centro y una esquina.",
     "Marca el centro.\nMarca una esquina, o escribe «ancho,alto» (el rectángulo se reparte alrededor del "
     "centro).",
     ""},
    {"Rectángulo 3 puntos", "curvas", 3, "Rectángulo inclinado: marcas un lado y después el ancho.",
     "Marca el primer punto del lado.\nMarca el segundo punto del lado.\nMarca el ancho, o escríbelo.", ""},
    {"Círculo", "curvas", 3, "Círculo por su centro y su radio.",
     "Marca el centro.\nMarca un punto de la circunferencia, o escribe el radio.",
     "Clic derecho en su botón: por diámetro, por dos o por tres puntos."},
    {"Círculo centro-diámetro", "curvas", 3, "Círculo por su centro y su diámetro.",
     "Marca el centro.\nEscribe el diámetro, o marca un punto de la circunferencia.", ""},
    {"Círculo 2 puntos", "curvas", 3, "Círculo por los dos extremos de un diámetro.",
     "Marca el primer extremo del diámetro.\nMarca el segundo extremo.", ""},
    {"Círculo 3 puntos", "curvas", 3, "Círculo que pasa por tres puntos.",
     "Marca el primer punto.\nMarca el segundo punto.\nMarca el tercer punto.", ""},
    {"Elipse", "curvas", 3, "Elipse por su centro y los extremos de sus dos ejes.",
     "Marca el centro.\nMarca el extremo del primer eje.\nMarca el extremo del segundo eje, o escribe el semieje.",
     "El segundo eje sale siempre perpendicular al primero: del último punto solo cuenta su distancia."},
    {"Elipse por eje", "curvas", 3, "Elipse por los dos extremos de un eje y la mitad del otro.",
     "Marca un extremo del eje.\nMarca el otro extremo.\nMarca el extremo del otro eje, o escribe el semieje.", ""},
    {"Polígono", "curvas", 3, "Polígono regular por su centro y un vértice; seis lados si no dices otra cosa.",
     "Escribe el número de lados, si quieres otro.\nMarca el centro.\nMarca un vértice, o escribe el radio.",
     "Junto al cursor ves el radio y la longitud del lado mientras lo dibujas."},
    {"Polígono circunscrito", "curvas", 3, "Polígono regular por su centro y el punto medio de un lado.",
     "Escribe el número de lados, si quieres otro.\nMarca el centro.\n"
     "Marca el punto medio de un lado, o escribe el apotema.",
     ""},
    {"Polígono por arista", "curvas", 3, "Polígono regular por los dos extremos de un lado.",
     "Escribe el número de lados, si quieres otro.\nMarca el primer vértice del lado.\n"
     "Marca el segundo vértice: el polígono sale a la izquierda del lado.",
     ""},
    {"Curvas intermedias", "curvas", 3,
     "Curvas repartidas entre dos curvas, que pasan poco a poco de la forma de una a la de la otra.",
     "Selecciona dos curvas, las dos abiertas o las dos cerradas.\nEscribe cuántas curvas intermedias quieres.\n"
     "Pulsa Intro para crearlas.",
     "Sirven de secciones para un «Loft» o para escalonar una forma."},
    {"Texto 3D", "curvas", 1, "Texto como curvas cerradas sobre el plano de trabajo, listo para extruir o grabar.",
     "Marca el punto de inicio sobre el plano de trabajo.\nEscribe el texto y pulsa Intro (Mayús + Intro: otra "
     "línea).\nEscribe la altura de las letras, o pulsa Intro para repetir la última.",
     "Con «Extruir» las letras salen en relieve; con «Grabar curvas» quedan dibujadas en una cara."},

    // Arcs.
    {"Arco", "arcos", 3, "Arco por su centro, su inicio y su final (o el ángulo que abarca).",
     "Marca el centro.\nMarca el inicio (fija el radio).\nMarca el final, o escribe el ángulo en grados.",
     "Va en sentido antihorario; un ángulo negativo lo da horario. «Método…» cambia la forma de dibujarlo sin "
     "salir."},
    {"Arco 3 puntos", "arcos", 3, "Arco que pasa por tres puntos: el inicio, uno intermedio y el final.",
     "Marca el inicio.\nMarca un punto intermedio.\nMarca el final.", ""},
    {"Arco inicio-centro-final", "arcos", 3, "Arco por su inicio, su centro y un punto que da la dirección del final.",
     "Marca el inicio.\nMarca el centro.\nMarca la dirección del final, o escribe el ángulo en grados.", ""},
    {"Arco inicio-centro-ángulo", "arcos", 3, "Arco por su inicio, su centro y el ángulo que abarca.",
     "Marca el inicio.\nMarca el centro.\nMueve el ratón hasta el ángulo, o escríbelo en grados.", ""},
    {"Arco inicio-final-radio", "arcos", 3, "Arco entre dos puntos con el radio que des.",
     "Marca el inicio.\nMarca el final.\nEscribe el radio, o marca un punto a esa distancia del inicio.",
     "Con Ctrl pulsado sale el mayor de los dos arcos posibles."},
    {"Arco inicio-final-ángulo", "arcos", 3, "Arco entre dos puntos que abarca el ángulo que escribas.",
     "Marca el inicio.\nMarca el final.\nEscribe el ángulo en grados (negativo: sentido horario).", ""},
    {"Arco inicio-final-dirección", "arcos", 3, "Arco entre dos puntos que sale del inicio en la dirección que indiques.",
     "Marca el inicio.\nMarca el final.\nMarca la dirección de la tangente en el inicio, o escribe su ángulo en "
     "grados.",
     "Para seguir una línea sin quiebro, marca la dirección sobre la propia línea."},
    {"Arco inicio-centro-cuerda", "arcos", 3, "Arco por su inicio, su centro y la longitud de la cuerda.",
     "Marca el inicio.\nMarca el centro.\nEscribe la longitud de la cuerda, o marca un punto a esa distancia del "
     "inicio.",
     ""},
    {"Arco centro-inicio-cuerda", "arcos", 3, "Arco por su centro, su inicio y la longitud de la cuerda.",
     "Marca el centro.\nMarca el inicio.\nEscribe la longitud de la cuerda, o marca un punto a esa distancia del "
     "inicio.",
     ""},
    {"Arco continuar", "arcos", 3,
     "Arco que continúa, tangente, desde el último fendro dibujado (línea, arco o polilínea abierta).",
     "Marca solo el final.", "Sin un fendro anterior al que continuar, avisa."},

    // Spiral and helix.
    {"Espiral", "espiral", 3, "Espiral plana por su centro, el radio exterior y las vueltas.",
     "Marca el centro.\nMarca el radio exterior (ahí acaba la espiral), o escríbelo.\n"
     "Escribe las vueltas y pulsa Intro.",
     "«Radio inicial…» la hace empezar lejos del centro; «-1 vuelta» y «+1 vuelta» la ajustan antes de aceptar. "
     "En 3D, «Hélice» cambia a la hélice."},
    {"Hélice", "espiral", 1, "Hélice en el espacio: punto base, radio, altura y vueltas.",
     "Marca el punto base (centro de la base).\nMarca el radio (ahí empieza la hélice) o escríbelo.\n"
     "Marca la altura o escríbela (con «Dar el paso» escribes el paso por vuelta).\nEscribe las vueltas.",
     "El botón «Eje» elige el del plano de trabajo, X, Y o Z. Con Tubería a lo largo de ella se hace un muelle."},

    // Curve editing.
    {"Recortar", "editarcurvas", 3, "Quita el tramo de una curva que queda entre sus cortes con las demás curvas.",
     "Haz clic en el tramo que sobra.\nSigue con otros tramos, o pulsa Intro para terminar.",
     "Cortan todas las demás curvas: no hace falta elegirlas antes."},
    {"Partir", "editarcurvas", 3, "Divide una curva en dos por el punto que marques.",
     "Haz clic en el punto de la curva donde partirla.\nParte otras, o pulsa Intro para terminar.",
     "Con la referencia «Int» la partes justo en el cruce con otra curva."},
    {"Empalme", "editarcurvas", 3, "Redondea la esquina entre dos tramos, rectos o arcos, con un radio.",
     "Escribe el radio, si quieres otro (0 = esquina viva).\nHaz clic en el primer tramo.\n"
     "Haz clic en el segundo tramo.",
     "La herramienta sigue activa: redondea una esquina tras otra. El radio se queda para la próxima vez."},
    {"Chaflán", "editarcurvas", 3, "Corta la esquina entre dos tramos, rectos o arcos, a una distancia.",
     "Escribe la distancia, si quieres otra (0 = esquina viva).\nHaz clic en el primer tramo.\n"
     "Haz clic en el segundo tramo.",
     "Para todas las esquinas de una polilínea a la vez, usa «Empalme múltiple»."},
    {"Desfase", "editarcurvas", 3, "Copia paralela de curvas a una distancia.",
     "Selecciona las curvas.\nEscribe la distancia, o haz clic por donde debe pasar la copia.\n"
     "Haz clic en el lado donde va la copia.",
     "Con la distancia escrita, la vista previa sigue al cursor de un lado al otro."},
    {"Extender", "editarcurvas", 3,
     "Alarga una curva hasta la curva más próxima o una longitud; los arcos siguen siendo arcos.",
     "Elige en las opciones alargar hasta una curva o una longitud.\nHaz clic junto al extremo que alargar.\n"
     "Pulsa Intro para terminar.",
     "Escribir un número pasa a alargar esa longitud. Cada clic se deshace por separado."},
    {"Dividir", "editarcurvas", 3, "Marca o parte una curva en partes iguales o cada cierta distancia.",
     "Selecciona las curvas.\nElige en las opciones «Partes» o «Distancia».\n"
     "Escribe el número de partes o la distancia, o pulsa Intro.",
     "Con «Marcas» deja una cruz en cada punto y la curva sigue entera; con «Partir» la corta en trozos."},
    {"Empalme múltiple", "editarcurvas", 3,
     "Empalme o chaflán en varios vértices de una polilínea, o en todo su contorno a la vez.",
     "Selecciona las polilíneas o curvas con arcos.\nHaz clic en los vértices que quieres redondear (si no eliges "
     "ninguno, todos).\nEscribe el radio, o pulsa Intro para aplicar el que se muestra.",
     "Un segundo clic en un vértice lo quita de la elección. «Empalme» y «Chaflán» cambian el tipo de esquina."},
    {"Invertir", "editarcurvas", 3, "Invierte el sentido de las curvas o la normal de superficies y sólidos.",
     "Selecciona curvas, superficies, sólidos o sombreados.", ""},
    {"Recortar con cerca", "editarcurvas", 3, "Recorta de una vez todos los tramos que cruza una línea quebrada.",
     "Marca el primer punto de la cerca.\nMarca los puntos siguientes, cruzando los tramos que sobran.\n"
     "Pulsa Intro para recortar.",
     "Si la cerca no corta nada, se vacía y puedes trazarla de nuevo."},
    {"Aplanar", "editarcurvas", 3,
     "Proyecta curvas o mallas sobre el plano de trabajo, sobre Z = 0 o sobre un plano por tres puntos.",
     "Selecciona curvas, superficies o sólidos.\nElige el plano en las opciones.\nPulsa Intro para aplanar.",
     "Con una tolerancia solo se aplana lo que está cerca del plano: sirve para enderezar dibujos casi planos."},

    // Deforming.
    {"Editar puntos", "deformar", 3, "Mueve los puntos de una curva o los vértices de una superficie o un sólido.",
     "Selecciona las curvas, superficies, sólidos, cotas o imágenes.\nHaz clic en un punto, o arrastra un "
     "rectángulo para elegir varios.\nMarca la nueva posición (Ctrl: en vertical).\nPulsa Intro para terminar.",
     "Mover un vértice de un sólido cambia solo ese vértice: la punta de un cono, la esquina de una caja."},
    {"Moldear", "deformar", 1,
     "Selección por presión: mantén pulsado sobre una pieza y la zona crece en degradado; tira de ella para "
     "estirarla o hundirla.",
     "Mantén pulsado sobre una superficie o un sólido: la zona crece mientras sigues pulsando.\n"
     "Mueve el ratón sin soltar para abarcar más (Ctrl quita zona).\n"
     "Tira de la flecha, o escribe la distancia («25», «-10») e Intro.",
     "Opciones: lo deprisa que crece, «Dirección» (la de la flecha o la de cada punto, que infla) y «Quitar la "
     "selección»."},
};

}  // namespace

// The array converts to a span that takes its length from the array's type, so a new row needs no
// count changed anywhere. The span does not own or copy the rows; it stays valid because the array
// lives as long as the program. The rows hold just literals and numbers, so they are set before
// any code runs, and this may be called even while other statics are being initialised. The array
// itself is private to this source, which makes this function the one way to reach it.
std::span<const GlossaryEntry> drawingGlossaryEntries() { return kEntries; }
