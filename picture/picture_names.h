// The names of the picture files made from the pictures of one album or
// document: one file per chain, named after the output by the chain number.
// GRAFOUT names its PCX and PNG files so, PROSOUT the PNG files beside an
// HTML page. Names only; creating the files is the caller's.
#pragma once

#include <cstdint>
#include <string>

namespace geos {

// The files the pictures become.
enum class PictureFormat { kPcx, kPng };

// The file of one picture: the output's directory and name, then for PCX as
// extension the first letter of its extension ("P" when it has none)
// followed by the chain number in two hex digits (ALBUM.P05); for PNG the
// chain number before the extension, which stays last (ALBUM.05.PNG).
// Empty for an empty output (no file).
std::string PictureFileName(const std::string& output, uint8_t chain, PictureFormat format);

// The PNG of a picture beside the page `page`: NAME.40.PNG for chain $40 of
// NAME.HTML, as GRAFOUT names the PNG files of a document.
std::string PngBesidePage(const std::string& page, uint8_t chain);

}  // namespace geos
