// Help entries of the transforming, editing, annotating, paper-space,
// measuring and aid tools.

#include "help/glossary_entries.h"

namespace {

// Each row gives, in order, the name, section id, space, description, steps and tip. The section
// id must equal a GlossarySection id byte for byte, because layoutSection and layoutSearch pick
// rows with strcmp and a row that matches no section is not drawn. Space 1 shows the badge "3D", 2
// shows "2D" and 3 "3D y 2D". Row order is the order inside a section. "Copiar" has four
// newline-separated steps, numbered 1 to 4, and its two adjacent literals join with nothing
// between them, so the newline closing the first keeps steps three and four apart. Its empty tip
// adds no tip row.
const GlossaryEntry kEntries[] = {
    // Transforming.
    {"Mover", "transformar", 3, "Mueve los fendros seleccionados.",
     "Selecciona los fendros.\nMarca el punto de origen.\nMarca el destino, o escribe una distancia.",
     "También puedes arrastrar la selección en la vista, o las flechas de su gizmo."},
    {"Copiar", "transformar", 3, "Copia los fendros seleccionados.",
     "Selecciona los fendros.\nMarca el punto de origen.\nMarca un destino por cada copia.\n"
     "Pulsa Intro para terminar.",
     ""},
    {"Rotar", "transformar", 3, "Gira los fendros alrededor de un punto, en el plano de trabajo.",
     "Selecciona los fendros.\nMarca el centro de rotación.\nEscribe el ángulo en grados, o marca un punto de "
     "referencia.\nMarca el segundo punto (el ángulo final).",
     "Los ángulos positivos giran en sentido antihorario."},
    {"Escalar", "transformar", 3, "Escala desde un punto: por factor, por una longitud de referencia o por ejes.",
     "Selecciona los fendros.\nMarca el punto base.\nEscribe el factor, o marca un punto de referencia.\n"
     "Marca el segundo punto (el tamaño final).",
     "«Referencia (R)» hace que una longitud conocida pase a medir otra; «Ejes (E)» escala distinto en cada eje."},
    {"Estirar", "transformar", 3, "Mueve los vértices que entran en una ventana cruzada y deja fijos los demás.",
     "Arrastra una ventana de derecha a izquierda sobre lo que quieres estirar.\nMarca el punto base.\n"
     "Marca el destino, o escribe una distancia.",
     "Los fendros que quedan enteros dentro de la ventana se mueven enteros."},
    {"Punto base", "transformar", 3, "Fija el punto por el que se agarra un grupo o componente al insertarlo.",
     "Selecciona el grupo o componente.\nHaz clic donde se agarra.", "Si ya tiene punto base, Intro se lo quita."},
    {"Insertar componente", "transformar", 3, "Copia un componente y coloca su punto base donde marques.",
     "Selecciona el componente.\nMarca dónde va su punto base, una vez por copia.\nPulsa Intro para terminar.",
     "Sin punto base se agarra por el centro de su cara inferior. Las copias cambian junto con el original."},
    {"Simetría", "transformar", 3, "Copia reflejada de los fendros respecto a un eje.",
     "Selecciona los fendros.\nMarca el inicio del eje de simetría.\nMarca el final del eje.",
     "Con Orto el eje sale horizontal o vertical."},
    {"Matriz", "transformar", 3, "Copias en filas y columnas (y en pisos, en 3D).",
     "Selecciona los fendros.\nEscribe el número de elementos de cada eje, o pulsa Intro para aceptarlo.\n"
     "Escribe la separación de cada eje, o pulsa Intro para aceptarla.",
     "En 3D, «Ejes del plano» y «Ejes del mundo» eligen las direcciones de la matriz."},
    {"Matriz polar", "transformar", 3, "Copias repartidas alrededor de un centro.",
     "Selecciona los fendros.\nMarca el centro.\nEscribe el número de elementos, o pulsa Intro.\n"
     "Escribe el ángulo a cubrir, o pulsa Intro.",
     "«Avance helicoidal» sube cada copia un poco más que la anterior: sirve para una escalera de caracol."},
    {"Matriz sobre curva", "transformar", 3,
     "Copias repartidas a lo largo de una curva, con orientación fija o siguiendo la curva.",
     "Selecciona los fendros.\nHaz clic en la curva guía.\nEscribe el número de copias o la separación.\n"
     "Pulsa Intro para crearlas.",
     "«Número» y «Separación» eligen cómo se reparten; «Tangente» hace que las copias giren con la curva."},
    {"Alinear", "transformar", 3, "Alinea fendros por un lado o por el centro.",
     "Selecciona los fendros, al menos dos.\nElige «Izquierda», «Centro», «Derecha», «Abajo», «Medio» o "
     "«Arriba».\nPulsa Intro para terminar.",
     "Cada botón alinea al momento: puedes pulsar varios antes de terminar."},
    {"Orientar por puntos", "transformar", 3,
     "Coloca fendros con uno a tres pares de puntos: uno sobre el fendro y otro donde debe ir.",
     "Selecciona los fendros.\nMarca un punto de referencia sobre ellos.\nMarca su punto de destino.\n"
     "Repite con otro par, o pulsa Intro para colocarlos.",
     "Con dos pares además gira; con tres también cambia de plano. «Escala» ajusta el tamaño y «Copiar» deja el "
     "original."},
    {"Distribuir", "transformar", 3, "Reparte fendros con los centros o los huecos a igual distancia.",
     "Selecciona tres o más fendros.\nElige el eje y el reparto en las opciones.\n"
     "Pulsa Intro para repartirlos en su rango, o marca los dos puntos de otro rango.",
     "«Por centros» iguala la distancia entre centros y «Por huecos», el espacio libre entre fendros."},

    // Editing.
    {"Unir", "editar", 3, "Une curvas por sus extremos, o varias mallas en una.",
     "Selecciona las curvas o mallas, al menos dos.\nPulsa Intro o clic derecho.",
     "Las curvas se unen por los extremos que coinciden; dibújalas con la referencia «Fin»."},
    {"Descomponer", "editar", 3, "Separa curvas en tramos y sólidos en caras.",
     "Selecciona los fendros.\nPulsa Intro o clic derecho.", ""},
    {"Eliminar", "editar", 3, "Elimina los fendros seleccionados.", "Selecciona los fendros.\nPulsa Intro o clic derecho.",
     ""},
    {"Vincular", "editar", 3, "Copias vinculadas: al editar una, cambian todas.",
     "Selecciona los fendros.\nPulsa Intro o clic derecho.\nCópialos con «Copiar», «Matriz» o «Simetría».",
     "Con fendros ya vinculados, la herramienta los desvincula."},
    {"Igualar propiedades", "editar", 3,
     "Copia capa, color, grosor y tipo de línea (y estilo de texto o cota) de un fendro a otros.",
     "Selecciona el fendro de origen.\nSelecciona los fendros de destino.\nPulsa Intro o clic derecho para aplicar.",
     "Los botones «Capa», «Color», «Grosor»… eligen qué se copia. Un fendro seleccionado al empezar es el origen."},

    // Annotating.
    {"Texto", "anotar", 2, "Texto sobre la lámina, de una o varias líneas.",
     "Marca el punto de inserción.\nEscribe el texto y pulsa Intro (Mayús + Intro: otra línea).",
     "La altura y el estilo se cambian después en el panel Propiedades."},
    {"Cota", "anotar", 2, "Cota horizontal o vertical entre dos puntos; también en cadena.",
     "Marca el primer punto.\nMarca el segundo punto.\nMarca la posición de la línea de cota.",
     "Con «En cadena: sí», cada punto siguiente añade otra cota a continuación; Intro termina."},
    {"Cota alineada", "anotar", 2, "Cota paralela a la línea entre los dos puntos.",
     "Marca el primer punto.\nMarca el segundo punto.\nMarca la posición de la línea de cota.", ""},
    {"Cota de radio", "anotar", 2, "Cota del radio de un círculo o un arco.",
     "Haz clic en el círculo o el arco.\nMarca la posición del texto.",
     "El valor lleva delante una R; para el diámetro, usa «Cota de diámetro»."},
    {"Cota de diámetro", "anotar", 2, "Cota del diámetro de un círculo o un arco.",
     "Haz clic en el círculo o el arco.\nMarca la posición del texto.", ""},
    {"Cota angular", "anotar", 2, "Ángulo entre dos lados, marcado por su vértice.",
     "Marca el vértice.\nMarca un punto del primer lado.\nMarca un punto del segundo lado.\n"
     "Marca la posición del arco de cota.",
     ""},
    {"Sombreado", "anotar", 2, "Relleno o rayado de un contorno cerrado.",
     "Selecciona las curvas cerradas que lo limitan.\nElige el tipo y la separación en las opciones.\n"
     "Pulsa Intro para aceptar.",
     "Las curvas cerradas que quedan dentro de otras son huecos."},
    {"Texto a curvas", "anotar", 2, "Convierte textos de la lámina en curvas cerradas.",
     "Selecciona los textos.\nPulsa Intro o clic derecho.",
     "Las curvas ya no se editan como texto: sirven para sombrear las letras o exportarlas como trazos."},
    {"Cota de nivel", "anotar", 2, "Cota de nivel (altura) o de coordenada X o Y.",
     "Elige «Nivel», «Coordenada X» o «Coordenada Y».\n"
     "Marca el punto (dentro de una ventana mide el modelo de verdad).\n"
     "Fuera de una ventana, escribe el valor (p. ej. «+3,30»).",
     "En una planta no hay alturas y en una perspectiva no se mide: avisa."},
    {"Cota de línea base", "anotar", 2, "Cotas acumuladas desde un origen, apiladas.",
     "Marca el origen.\nMarca los puntos siguientes.\nPulsa Intro para terminar.",
     "Escribir un número cambia la separación entre las líneas de cota, en mm de papel."},
    {"Acotación rápida", "anotar", 2, "Acota la longitud de un tramo recto con un clic.",
     "Haz clic en un tramo recto.\nPulsa Intro para terminar.",
     "Cada clic deja su cota alineada: así se acota una planta deprisa."},
    {"Línea de eje", "anotar", 2, "Eje o línea de simetría, de trazo y punto, en la capa «Ejes».",
     "Marca el primer punto.\nMarca el segundo punto.", ""},
    {"Tabla", "anotar", 2, "Tabla sencilla de texto.",
     "Marca la esquina superior izquierda.\n"
     "Escribe las filas: columnas separadas por «;», filas con Mayús + Intro.\nPulsa Intro para crearla.",
     "«Cabecera» destaca la primera fila. La tabla queda como un grupo de líneas y textos."},
    {"Directriz", "anotar", 2, "Nota con una flecha que señala un punto.",
     "Marca el punto al que señala la flecha.\nMarca el codo, o pulsa Intro para ir a la posición del texto.\n"
     "Marca la posición del texto.\nEscribe la nota y pulsa Intro.",
     "Mayús + Intro añade otra línea a la nota, hasta diez."},

    // Paper space.
    {"Ventana de vista", "papel", 2, "Muestra el modelo a escala en la lámina.",
     "Marca la primera esquina.\nMarca la esquina opuesta.\n"
     "Elige la vista, la escala y las líneas ocultas, y pulsa «Crear».",
     "Doble clic dentro de la ventana para trabajar en el modelo a través de ella."},
    {"Detalle ampliado", "papel", 2, "Marco con etiqueta en una vista y su ventana ampliada.",
     "Haz clic dentro de la ventana de vista que quieres detallar.\nDibuja el círculo del detalle: centro y radio.\n"
     "Escribe la etiqueta, o pulsa Intro para aceptarla.\nEscribe la escala (50 = 1:50), o pulsa Intro para aceptarla.",
     "«Rectángulo» cambia el círculo por un marco rectangular de dos esquinas."},

    // Measuring.
    {"Distancia", "medir", 3, "Mide la distancia entre dos puntos.", "Marca el primer punto.\nMarca el segundo punto.",
     ""},
    {"Ángulo", "medir", 3, "Mide un ángulo por su vértice y un punto de cada lado.",
     "Marca el vértice.\nMarca un punto del primer lado.\nMarca un punto del segundo lado.", ""},
    {"Área", "medir", 3, "Área, perímetro y volumen de la selección.",
     "Selecciona curvas cerradas, superficies o sólidos.\nPulsa Intro o clic derecho.",
     "El resultado sale en la barra de estado y queda en el registro."},
    {"Comprobar malla", "medir", 1, "Diagnóstico de mallas: aristas abiertas, caras invertidas, triángulos degenerados…",
     "Selecciona los sólidos o superficies.\nPulsa Intro para terminar.",
     "No cambia nada: para corregir lo que encuentra, usa «Reparar malla»."},
    {"Reparar malla", "medir", 1,
     "Corrige vértices duplicados, triángulos degenerados, caras invertidas y huecos planos pequeños.",
     "Selecciona los sólidos o superficies.\nElige las correcciones en las opciones.\nPulsa Intro para aplicarlas.",
     "Antes de aplicar, la barra de estado dice qué se va a cambiar."},
    {"Distancia mínima", "medir", 3, "Separación real entre dos curvas, superficies o sólidos.",
     "Selecciona el primer fendro.\nSelecciona el segundo fendro.\nPulsa Intro para terminar.",
     "Con los dos seleccionados antes de empezar, mide al momento."},

    // Aids.
    {"Plano de trabajo", "ayudas", 1, "Dibuja sobre una cara de un sólido o sobre un plano propio.",
     "Haz clic en una cara de un sólido (vista Perspectiva), o elige «Por 3 puntos».\n"
     "Con «Por 3 puntos», marca el origen.\nMarca un punto del eje X.\nMarca un punto del lado del eje Y.",
     "«Universal» vuelve al plano de siempre."},
    {"Plano de corte", "ayudas", 1, "Corta las vistas 3D para ver el interior.",
     "Marca el inicio de la línea de corte.\nMarca el final.\nHaz clic en el lado que quieres seguir viendo.",
     "Para quitarlo, vuelve a la herramienta y pulsa «Quitar plano de corte»."},
    {"Imagen", "ayudas", 3, "Imagen de referencia para calcar, en el modelo o en la lámina.",
     "Elige el archivo PNG o JPG.\nMarca la primera esquina.\nMarca la esquina opuesta, o escribe el ancho.",
     "La altura sigue las proporciones de la imagen. Su transparencia se cambia en el panel Propiedades."},
    {"Editar imagen", "ayudas", 3, "Elige una imagen de referencia; después se trata como cualquier fendro.",
     "Haz clic sobre una imagen de referencia.", "Con la imagen elegida, muévela, escálala o bórrala como cualquier fendro."},
};

}  // namespace

// The span points straight at the static table and takes its length from the array, so a row added
// above needs no count changed here. The table lives for the whole program, which keeps the span
// and the C string pointers in its rows valid for callers that hold on to them. The name is also
// the key handed to the alias lookups, so a renamed tool must keep matching there. Other rows
// quote tool names inside «», as "Comprobar malla" does with «Reparar malla», and those quotes are
// plain text that has to be changed by hand.
std::span<const GlossaryEntry> editingGlossaryEntries() { return kEntries; }
