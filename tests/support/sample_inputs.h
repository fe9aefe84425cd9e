// The large inputs the whole-run timings and the in-process benchmarks share,
// built once here so that both time the same bytes; tests/sample's
// make_sample writes them for the timing scripts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/cvt_builder.h"
#include "tests/support/disk_builder.h"
#include "tests/support/font_builder.h"

namespace geos::test {

// A GEOS disk of 1571 size, nearly full: 40 VLIR documents, 40 sequential
// GEOS files and 40 plain programs, about ten blocks each.
DiskBuilder FullDisk1571();

// `count` converted files PIC0000.CVT, PIC0001.CVT, ... in dir: block 0 with
// the signature, an info block of GEOS type 7 and class "Paint Image V1.1",
// one empty block; what DISPATCH reads of each file and nothing more.
void WritePaintHeaders(const std::string& dir, int count);

// A geoPaint picture "BENCH" of `strips` strips (chains 0 up), each strip of
// its own pattern.
CvtBuilder SamplePainting(int strips);

// The glyphs of the sample fonts: two thirds of the size wide, about half
// their pixels set.
int SampleGlyphWidth(int size);
// Adds point size `size` (base line at three quarters) with every glyph
// from 32 to 126 drawn so.
void AddSampleSize(FontBuilder& font, int size);
// The font "Large", id 1000, of these sizes; sizes up to 80 keep the chains
// within the reader's buffer.
FontBuilder SampleFont(const std::vector<int>& sizes);

// geoWrite text of that many characters: words of 2 to 9 letters with a tab
// every 12 words.
std::string SampleParagraph(std::size_t chars, unsigned seed);
// A version-2 geoWrite document: each page holds a ruler escape and a font
// change before each of its paragraphs, and ends with an end-of-page byte.
CvtBuilder SampleDocument(int pages, std::size_t paragraphChars, int paragraphsPerPage);
// A document as geoWrite 2.x (version "2.0" or "2.1") writes them, of about
// that many kilobytes: rulers, font changes, tabs, page ends, a picture on
// every third page, a header and a footer.
CvtBuilder SampleLetter(std::size_t kilobytes, std::string_view version);
// A geoWrite 2.1 document as most real ones are, an assembler source of
// about that many kilobytes: each page its ruler (margins 0 and 639, the
// paragraph margin 0, tab stops 144, 200 and 344) and font 129 in size 8,
// then short lines (label, tab, mnemonic, tab, operand, tab, comment), each
// its own paragraph, about 1,500 bytes a page; no pictures.
CvtBuilder SampleSource(std::size_t kilobytes);
// The 13 converted files of a GEOS applications disk (383 blocks) written
// into dir; their paths.
std::vector<std::string> WriteSampleApplications(const std::string& dir);

}  // namespace geos::test
