#pragma once

#include <string>

// The PDF and PNG of a picture written as SVG: the SVG is read back and
// drawn by librsvg onto a cairo surface, so that the three files show the
// same picture. Built only where librsvg and cairo are installed; elsewhere
// FigureExportAvailable() is false and ExportFigure refuses.

enum class FigureFormat { kPdf, kPng };

// Whether this program was built with librsvg (PDF and PNG output).
bool FigureExportAvailable();

// What a build without librsvg says when PDF or PNG output is asked for.
extern const char kNoFigureExport[];

// "pdf" or "png", the file ending of the format.
const char* FigureExtension(FigureFormat format);

// Pixels of the PNG per pixel of the SVG (a pixel of the SVG is a CSS
// pixel, 1/96 inch): twice the picture's own size, 192 dots to the inch,
// sharp in print and on a screen of high density. A picture whose PNG
// would be wider or taller than cairo can draw (32767 pixels), or hold
// more than 64 million pixels, is drawn at the largest scale that fits.
constexpr double kPngScale = 2.0;

// The picture's bytes in the format: a PDF of one page the size of the
// picture (96 pixels of the SVG to the inch, so a picture 960 pixels wide
// is a page 720 points wide, text kept as text), or a PNG at kPngScale on
// white. Empty, with the reason, when the SVG cannot be read or drawn.
std::string RenderFigure(const std::string& svg, FigureFormat format, std::string& reason);

// Writes the SVG file svg_path in the format to out_path, whole or not at
// all (see SafeFile). False, after the "***" line that says why, when it
// cannot be written.
bool ExportFigure(const char* svg_path, FigureFormat format, const char* out_path);
