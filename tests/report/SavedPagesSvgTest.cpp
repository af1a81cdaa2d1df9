// A saved page file read by an independent reader: its pages are cut out by following the layout (not
// by the page list's reader) and converted with emf2svg-conv (package emf2svg), under Wine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PageFileTesting.h"
#include "ReportTesting.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/WidgetsStartup.h"
#include "report/rpprntrDevice.h"
#include "support/TestSupport.h"
#include "support/UnixTools.h"

using namespace PageFileTesting;
namespace fs = std::filesystem;

// Three pages, each with texts of its own, a line and a box, saved uncompressed; each page's EMF as the
// records of the file hold it converts, and its SVG carries its own texts and none of the other pages'.
TEST(SavedPagesSvg, PagesCutFromAFileConvertWithTheirTexts)
{
  static TUnitsStarted Units({WidgetsUnits(), ReportUnits()});
  const fs::path Dir(ScratchDir());
  const fs::path File = Dir / "three.rpp";
  const char* const Titles[] = {"Quarterly sales", "Stock on hand", "Open invoices"};
  {
    TRPPrinter Device;
    Device.SetCompression(false);
    Device.BeginDoc();
    for (int P = 0; P < 3; ++P) {
      Device.NewPage();
      TCanvas* C = Device.Canvas();
      C->Font()->SetName("Arial");
      C->Font()->SetSize(18);
      C->TextOut(Device.XPos(200), Device.YPos(200), Titles[P]);
      C->Font()->SetSize(10);
      C->TextOut(Device.XPos(200), Device.YPos(400), "Page " + IntToStr(P + 1) + " of 3");
      C->MoveTo(Device.XPos(200), Device.YPos(350));
      C->LineTo(Device.XPos(1800), Device.YPos(350));
      C->Rectangle(Device.XPos(200), Device.YPos(500), Device.XPos(900), Device.YPos(700 + 100 * P));
    }
    Device.EndDoc();
    Device.Save(File.string());
  }

  const std::string Bytes = UnixTools::ReadAll(File);
  const TBytes F(Bytes.begin(), Bytes.end());
  ASSERT_GE(F.size(), 124u);
  ASSERT_EQ(F[21], 0) << "saved uncompressed";
  ASSERT_EQ(Get32(F, 8), 3u);
  const std::vector<size_t> Starts = RecordStarts(F);
  ASSERT_EQ(Starts.size(), 3u);
  if (UnixTools::UnixPath(Dir).empty()) GTEST_SKIP() << "emf2svg-conv is a Unix program, reached only under Wine";
  for (size_t P = 0; P < 3; ++P) {
    const size_t Start = Starts[P], End = Get32(F, Start + 4);
    ASSERT_EQ(Get32(F, Start), P + 1);
    ASSERT_LE(End, F.size());
    const TBytes Emf(F.begin() + std::ptrdiff_t(Start + 8), F.begin() + std::ptrdiff_t(End - 4));
    ASSERT_GE(Emf.size(), 88u);
    EXPECT_EQ(Get32(Emf, 48), Emf.size()) << "the EMF fills its record";
    const fs::path EmfFile = Dir / ("page" + std::to_string(P + 1) + ".emf");
    const fs::path SvgFile = Dir / ("page" + std::to_string(P + 1) + ".svg");
    {
      std::ofstream Out(EmfFile, std::ios::binary);
      Out.write(reinterpret_cast<const char*>(Emf.data()), std::streamsize(Emf.size()));
    }
    const std::vector<std::string> Convert = {"emf2svg-conv", "-i", UnixTools::UnixPath(EmfFile), "-o",
                                              UnixTools::UnixPath(SvgFile)};
    ASSERT_EQ(UnixTools::Run(Convert), 0)
        << "page " << P + 1;
    const std::string Svg = UnixTools::ReadAll(SvgFile);
    EXPECT_NE(Svg.find(Titles[P]), std::string::npos) << "page " << P + 1 << ": " << Svg.substr(0, 1500);
    EXPECT_NE(Svg.find("Page " + std::to_string(P + 1) + " of 3"), std::string::npos) << "page " << P + 1;
    for (size_t Other = 0; Other < 3; ++Other)
      if (Other != P) EXPECT_EQ(Svg.find(Titles[Other]), std::string::npos) << "page " << P + 1;
    EXPECT_NE(Svg.find("<rect"), std::string::npos) << "page " << P + 1 << ": the box";
  }
}
