#pragma once

// SVG drawings written the way other programs write them, for the tests of
// the sheets SVG reader: an Inkscape-style drawing (layers as labelled
// groups, styles in "style", relative paths with repeated coordinates), an
// Illustrator-style drawing (units in pixels, classes, ids as layer names,
// nested transforms), a browser/plotting-library export without a viewBox,
// and damaged ones.

#include <string>

// Inkscape 1.x conventions: mm size with a viewBox, sodipodi/inkscape
// namespaces, layers as groups with inkscape:groupmode and inkscape:label,
// a translate on the layer, styles in the style attribute, a path with
// relative commands, arcs and implicit repeats.
inline const char* const kInkscapeSvg = R"svg(<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<!-- Created with Inkscape (http://www.inkscape.org/) -->
<svg width="210mm" height="297mm" viewBox="0 0 210 297" version="1.1" id="svg5"
   inkscape:version="1.2.2 (b0a8486541, 2022-12-01)" sodipodi:docname="plano.svg"
   xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape"
   xmlns:sodipodi="http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd"
   xmlns="http://www.w3.org/2000/svg" xmlns:svg="http://www.w3.org/2000/svg">
  <sodipodi:namedview id="namedview7" pagecolor="#ffffff" inkscape:document-units="mm"/>
  <defs id="defs2"><linearGradient id="g1"><stop offset="0" style="stop-color:#000000"/></linearGradient></defs>
  <g inkscape:label="Muros" inkscape:groupmode="layer" id="layer1" transform="translate(10,20)" style="stroke:#ff0000">
    <rect style="fill:none;stroke:#ff0000;stroke-width:0.264583" id="rect1" width="50" height="30" x="0" y="0"/>
    <path style="fill:none;stroke-width:0.26" d="m 0,50 10,0 0,10 -10,0 z" id="path1"/>
    <path style="fill:none" d="M 100,100 A 20,20 0 0 1 140,100" id="path2"/>
  </g>
  <g inkscape:label="Textos" inkscape:groupmode="layer" id="layer2">
    <text xml:space="preserve" style="font-size:4.9389px;font-family:sans-serif;fill:#0000ff;stroke:none"
       x="20" y="200" id="text1"><tspan sodipodi:role="line" id="tspan1" x="20" y="200">Planta baja</tspan></text>
  </g>
</svg>
)svg";

// Illustrator conventions: a pixel viewBox without units on width/height,
// a style sheet with classes (not read), ids as layer names, polygons and
// polylines, nested groups with matrix transforms.
inline const char* const kIllustratorSvg = R"svg(<?xml version="1.0" encoding="utf-8"?>
<!-- Generator: Adobe Illustrator 27.0.0, SVG Export Plug-In . SVG Version: 6.00 Build 0)  -->
<svg version="1.1" id="Capa_1" xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" x="0px" y="0px"
	 viewBox="0 0 400 300" style="enable-background:new 0 0 400 300;" xml:space="preserve">
<style type="text/css">
	.st0{fill:none;stroke:#1D1D1B;stroke-miterlimit:10;}
</style>
<g id="Estructura">
	<polygon class="st0" points="10,10 110,10 110,60 10,60 "/>
	<polyline class="st0" points="150,10 200,50 250,10 	"/>
	<g transform="matrix(1 0 0 1 200 150)">
		<circle class="st0" cx="0" cy="0" r="25" stroke="#00ff00"/>
		<ellipse class="st0" cx="60" cy="0" rx="30" ry="10"/>
	</g>
</g>
<g id="Cotas">
	<line class="st0" x1="10" y1="280" x2="390" y2="280" stroke="black"/>
</g>
</svg>
)svg";

// A browser or plotting-library export: no viewBox, lengths in pt, every
// path command, white-space styles, a hidden element and an embedded image.
inline const char* const kPlotSvg = R"svg(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd">
<svg xmlns:xlink="http://www.w3.org/1999/xlink" width="460.8pt" height="345.6pt" version="1.1" xmlns="http://www.w3.org/2000/svg">
 <metadata><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"/></metadata>
 <g id="figure_1">
  <g id="patch_1">
   <path d="M 0 345.6 L 460.8 345.6 L 460.8 0 L 0 0 z" style="fill: #ffffff"/>
  </g>
  <g id="line2d_1">
   <path d="M 57.6 307.584 L 77.76 280.1 L 97.92 250 H 120 V 200 C 130 190 140 190 150 200 S 170 210 180 200 Q 190 190 200 200 T 220 200"
     clip-path="url(#p1)" style="fill: none; stroke: #1f77b4; stroke-width: 1.5; stroke-linecap: square"/>
  </g>
  <g id="hidden"><rect x="1" y="1" width="5" height="5" style="display:none"/></g>
  <image xlink:href="data:image/png;base64,iVBORw0KGgo=" x="0" y="0" width="10" height="10"/>
  <use xlink:href="#line2d_1" x="5"/>
 </g>
 <defs><clipPath id="p1"><rect x="57.6" y="41.472" width="357.12" height="266.112"/></clipPath></defs>
</svg>
)svg";
