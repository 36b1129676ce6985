#include "output/FigureExport.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "output/WriteTextFile.h"

#ifdef MORVAKINE_HAVE_RSVG
#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#endif

const char kNoFigureExport[] = "this program was built without PDF and PNG output (librsvg)";

const char* FigureExtension(FigureFormat format) {
  return format == FigureFormat::kPdf ? "pdf" : "png";
}

#ifdef MORVAKINE_HAVE_RSVG

namespace {

// CSS pixels (those of the SVG) to the inch, and points to the inch.
const double kPixelsPerInch = 96.0;
const double kPointsPerInch = 72.0;
// The widest and tallest image surface cairo draws, and the most pixels a
// PNG is given (256 MB while it is drawn): the picture of a tree of tens of
// thousands of taxa is drawn smaller rather than exhaust the memory.
const double kLargestImage = 32767.0;
const double kMostPixels = 64e6;

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Draws the document of handle w by h pixels onto cr at its own size.
bool Draw(RsvgHandle* handle, cairo_t* cr, double w, double h, std::string& reason) {
  const RsvgRectangle viewport = {0, 0, w, h};
  GError* error = nullptr;
  if (!rsvg_handle_render_document(handle, cr, &viewport, &error)) {
    reason = error != nullptr ? error->message : "librsvg could not draw the picture";
    if (error != nullptr) g_error_free(error);
    return false;
  }
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    reason = cairo_status_to_string(cairo_status(cr));
    return false;
  }
  return true;
}

std::string Finish(cairo_t* cr, cairo_surface_t* surface, std::string& bytes, bool drawn,
                   std::string& reason) {
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (!drawn) return "";
  if (status != CAIRO_STATUS_SUCCESS) {
    reason = cairo_status_to_string(status);
    return "";
  }
  return bytes;
}

std::string RenderPdf(RsvgHandle* handle, double w, double h, std::string& reason) {
  const double points = kPointsPerInch / kPixelsPerInch;
  std::string bytes;
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, w * points, h * points);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, points, points);
  const bool drawn = Draw(handle, cr, w, h, reason);
  if (drawn) cairo_show_page(cr);
  return Finish(cr, surface, bytes, drawn, reason);
}

std::string RenderPng(RsvgHandle* handle, double w, double h, std::string& reason) {
  const double scale =
      std::min({kPngScale, kLargestImage / std::max(w, h), std::sqrt(kMostPixels / (w * h))});
  const int pw = std::max(1, static_cast<int>(std::ceil(w * scale)));
  const int ph = std::max(1, static_cast<int>(std::ceil(h * scale)));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pw, ph);
  cairo_t* cr = cairo_create(surface);
  // A picture for print has a white ground, not the transparent one of an
  // SVG without a background.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, scale, scale);
  std::string bytes;
  const bool drawn = Draw(handle, cr, w, h, reason);
  if (drawn &&
      cairo_surface_write_to_png_stream(surface, AppendBytes, &bytes) != CAIRO_STATUS_SUCCESS) {
    reason = "cairo could not write the PNG";
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return "";
  }
  return Finish(cr, surface, bytes, drawn, reason);
}

}  // namespace

// fontconfig, which librsvg reaches through pango to find the fonts, keeps
// patterns of its configuration that it never frees: the leak checker of a
// sanitizer build is told to pass over what was allocated inside it, so that
// the program's own leaks still fail a run.
#if defined(__SANITIZE_ADDRESS__)
#define MORVAKINE_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVAKINE_LEAK_CHECKED 1
#endif
#endif
#ifdef MORVAKINE_LEAK_CHECKED
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

bool FigureExportAvailable() { return true; }

std::string RenderFigure(const std::string& svg, FigureFormat format, std::string& reason) {
  GError* error = nullptr;
  RsvgHandle* handle =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
  if (handle == nullptr) {
    reason = error != nullptr ? error->message : "librsvg could not read the picture";
    if (error != nullptr) g_error_free(error);
    return "";
  }
  rsvg_handle_set_dpi(handle, kPixelsPerInch);
  double w = 0, h = 0;
  std::string bytes;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || !(w >= 1) || !(h >= 1) ||
      !std::isfinite(w) || !std::isfinite(h)) {
    reason = "the picture has no width and height in pixels";
  } else {
    bytes = format == FigureFormat::kPdf ? RenderPdf(handle, w, h, reason)
                                         : RenderPng(handle, w, h, reason);
  }
  g_object_unref(handle);
  return bytes;
}

#else

bool FigureExportAvailable() { return false; }

std::string RenderFigure(const std::string&, FigureFormat, std::string& reason) {
  reason = kNoFigureExport;
  return "";
}

#endif

bool ExportFigure(const char* svg_path, FigureFormat format, const char* out_path) {
  const bool pdf = format == FigureFormat::kPdf;
  std::ifstream in(svg_path, std::ios::binary);
  std::ostringstream svg;
  svg << in.rdbuf();
  std::string reason = "the picture could not be read back";
  const std::string bytes = in ? RenderFigure(svg.str(), format, reason) : "";
  if (bytes.empty()) {
    std::cout << "\n\t***\tCould not draw the " << (pdf ? "PDF" : "PNG") << " of the picture '"
              << svg_path << "' (" << reason << "): '" << out_path << "' was not written\n"
              << std::flush;
    return false;
  }
  return WriteTextFile(out_path, bytes, pdf ? "the PDF of the picture" : "the PNG of the picture",
                       "it was not written");
}
