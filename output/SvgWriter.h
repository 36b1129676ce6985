#pragma once

#include <string>
#include <vector>

#include "output/StratLayout.h"

// Scales a layout to a picture and writes it as a self-contained SVG 1.1
// document (no scripts, no external fonts or images). Time runs from left
// (oldest) to right along an axis of numbered intervals; ghost lineages are
// dashed and lighter; ancestors' bars and labels have their own colour and
// their labels are in italics. Elements a reader may want to find carry
// ids: "range-<taxon>", "label-<taxon>".
struct SvgPicture {
  std::string title;                // first title line, e.g. the file name
  std::string subtitle;             // second title line, e.g. the debts
  std::vector<std::string> labels;  // by taxon number
};

// Pixel geometry of a picture, shared by the writer and the tests.
struct SvgGeometry {
  double left = 0, top = 0;  // position of x_min and of row 0
  double interval = 0;       // pixels per interval (or per depth step)
  double row = 0;            // pixels per row
  double width = 0, height = 0;
  double X(const StratLayout& layout, double x) const {
    return left + (x - layout.x_min) * interval;
  }
  double Y(double y) const { return top + y * row; }
};

SvgGeometry MeasurePicture(const StratLayout& layout, const SvgPicture& picture);
std::string PictureSvg(const StratLayout& layout, const SvgPicture& picture);
// Writes PictureSvg to path (replaced); false (after a "***" message naming
// the file) when it cannot be written.
bool WritePictureSvg(const StratLayout& layout, const SvgPicture& picture, const char* path);
