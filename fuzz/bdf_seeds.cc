#include <string>

#include "fuzz/fuzz.h"

namespace geos::fuzz {
namespace {

std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

const std::string kHead =
    "STARTFONT 2.1\nFONTBOUNDINGBOX 8 10 0 -2\nSTARTPROPERTIES 4\nFAMILY_NAME \"Seed\"\n"
    "PIXEL_SIZE 10\nFONT_ASCENT 8\nFONT_DESCENT 2\nENDPROPERTIES\nCHARS 3\n";

}  // namespace

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  const std::string a =
      "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 6 0\nBBX 5 7 0 0\nBITMAP\n"
      "20\n50\n88\nF8\n88\n88\n88\nENDCHAR\n";
  const std::string umlaut =
      "STARTCHAR Adieresis\nENCODING 196\nDWIDTH 6 0\nBBX 5 9 0 0\nBITMAP\n"
      "50\n00\n20\n50\n88\nF8\n88\n88\n88\nENDCHAR\n";
  const std::string wide =
      "STARTCHAR W\nENCODING 87\nDWIDTH 12 0\nBBX 12 2 -1 -2\nBITMAP\nFFF0\n8010\nENDCHAR\n";
  return {
      Text(kHead + a + umlaut + wide + "ENDFONT\n"),
      Text("STARTFONT 2.1\nCOMMENT no properties\nFONTBOUNDINGBOX 5 7 0 0\nCHARS 1\n" + a +
           "ENDFONT\n"),
      Text(kHead + "STARTCHAR u\nENCODING -1 5\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\nENDFONT\n"),
      Text(kHead + a.substr(0, 60)),
  };
}

}  // namespace geos::fuzz
