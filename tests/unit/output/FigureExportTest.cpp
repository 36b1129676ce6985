// The PDF and PNG drawn from an SVG picture by librsvg: the file kinds, the
// page and image sizes, and the refusals.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "output/FigureExport.h"
#include "tests/support/ScratchFiles.h"

namespace {

// A picture of 150 by 40 pixels: a red band on white.
const char kSvg[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"150\" height=\"40\" "
    "viewBox=\"0 0 150 40\"><rect x=\"0\" y=\"0\" width=\"150\" height=\"40\" fill=\"#ffffff\"/>"
    "<rect x=\"10\" y=\"10\" width=\"100\" height=\"20\" fill=\"#c0392b\"/>"
    "<text x=\"10\" y=\"38\" font-size=\"8\">Ancestor</text></svg>\n";

// The big-endian 32-bit number at byte `at`.
unsigned long BigEndian(const std::string& bytes, std::size_t at) {
  unsigned long v = 0;
  for (std::size_t i = at; i < at + 4; ++i) v = v * 256 + static_cast<unsigned char>(bytes[i]);
  return v;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(FigureExport, PdfIsOnePageOfThePicturesSizeAndPngTwiceItsPixels) {
  if (!FigureExportAvailable()) GTEST_SKIP() << kNoFigureExport;
  std::string reason;
  const std::string pdf = RenderFigure(kSvg, FigureFormat::kPdf, reason);
  ASSERT_FALSE(pdf.empty()) << reason;
  EXPECT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
  // 150 by 40 pixels at 96 to the inch: 112.5 by 30 points.
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 112.5 30 ]"), std::string::npos);
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);

  const std::string png = RenderFigure(kSvg, FigureFormat::kPng, reason);
  ASSERT_GT(png.size(), 33u) << reason;
  EXPECT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
  EXPECT_EQ(png.compare(12, 4, "IHDR"), 0);
  EXPECT_EQ(BigEndian(png, 16), 300u);
  EXPECT_EQ(BigEndian(png, 20), 80u);

  // A picture too wide for twice its size is drawn as wide as cairo draws.
  const std::string wide = RenderFigure(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20000\" height=\"10\"><rect "
      "width=\"20000\" height=\"10\" fill=\"#1f4e9a\"/></svg>",
      FigureFormat::kPng, reason);
  ASSERT_GT(wide.size(), 33u) << reason;
  EXPECT_LE(BigEndian(wide, 16), 32767u);
  EXPECT_GE(BigEndian(wide, 16), 32700u);
  EXPECT_EQ(BigEndian(wide, 20), 17u);
}

TEST(FigureExport, WhatIsNoPictureIsRefusedWithItsReason) {
  const char* const bad[] = {
      "", "not a picture",
      "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect",  // cut short
  };
  for (const char* svg : bad) {
    for (const FigureFormat format : {FigureFormat::kPdf, FigureFormat::kPng}) {
      std::string reason;
      EXPECT_TRUE(RenderFigure(svg, format, reason).empty()) << svg;
      EXPECT_FALSE(reason.empty()) << svg;
    }
  }
  if (!FigureExportAvailable()) {
    std::string reason;
    EXPECT_TRUE(RenderFigure(kSvg, FigureFormat::kPng, reason).empty());
    EXPECT_EQ(reason, kNoFigureExport);
  }
}

// The file is written whole from the SVG file; a picture that cannot be
// drawn leaves an earlier file of the name as it was.
TEST(FigureExport, FileWrittenFromTheSvgOrLeftAsItWas) {
  if (!FigureExportAvailable()) GTEST_SKIP() << kNoFigureExport;
  const std::string dir = testsupport::MakeScratchDir("morvakine-figure");
  const std::string svg = dir + "/p.svg", png = dir + "/p.png", pdf = dir + "/p.pdf";
  std::ofstream(svg) << kSvg;
  EXPECT_TRUE(ExportFigure(svg.c_str(), FigureFormat::kPng, png.c_str()));
  EXPECT_EQ(ReadFile(png).compare(1, 3, "PNG"), 0);
  std::ofstream(pdf) << "earlier\n";
  std::ofstream(svg) << "<svg";
  testing::internal::CaptureStdout();
  EXPECT_FALSE(ExportFigure(svg.c_str(), FigureFormat::kPdf, pdf.c_str()));
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("***"), std::string::npos);
  EXPECT_EQ(ReadFile(pdf), "earlier\n");
  for (const std::string& p : {svg, png, pdf}) std::remove(p.c_str());
  std::remove(dir.c_str());
}

}  // namespace
