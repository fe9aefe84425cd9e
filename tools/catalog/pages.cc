#include "tools/catalog/pages.h"

#include <algorithm>
#include <numeric>

#include "frame/charset.h"
#include "frame/text.h"
#include "tools/catalog/html_text.h"

namespace geos::catalog {
namespace {

constexpr std::size_t kStripIcons = 16;  // icons in a volume's strip on the index

std::string Utf8(std::string_view hostText) {
  std::string out;
  AppendInCharset(out, hostText, Charset::kUtf8);
  return out;
}

// A path relative to the catalogue as an attribute, from a page at root.
std::string Href(const std::string& root, const std::string& path) {
  return "\"" + UrlPath(root + path) + "\"";
}

std::string IconImage(const std::string& root, const CatalogFile& file, const std::string& cls) {
  if (!file.hasIcon) return "<span class=\"" + cls + " noicon\"></span>";
  return "<img class=\"" + cls + "\" src=" + Href(root, file.icon) +
         " width=\"24\" height=\"21\" alt=\"\" loading=\"lazy\">";
}

std::string FaultList(const std::vector<std::string>& faults) {
  if (faults.empty()) return "";
  std::string out = "<ul class=\"faults\">";
  for (const std::string& fault : faults) out += "<li>ERROR: " + HostTextHtml(fault) + "</li>";
  return out + "</ul>";
}

std::string Description(const std::string& hostText) {
  if (hostText.empty()) return "";
  std::string html = HostTextHtml(hostText);
  std::string out;
  for (char c : html) {
    if (c == '\n') {
      out += "<br>";
    } else {
      out += c;
    }
  }
  return "<p class=\"description\">" + out + "</p>";
}

}  // namespace

std::string PageStart(const std::string& titleHtml, const std::string& root) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n" +
         std::string(kGenerator) + "\n<title>" + titleHtml +
         "</title>\n<link rel=\"stylesheet\" href=" + Href(root, kStyleSheet) +
         ">\n</head>\n<body>\n";
}

std::string PageEnd() { return "</body>\n</html>\n"; }

std::string KindText(const Volume& volume) {
  if (!volume.disk) return volume.kind;
  return volume.kind + (volume.geos ? ", GEOS" : ", plain");
}

std::vector<std::size_t> IndexOrder(const std::vector<Volume>& volumes) {
  std::vector<std::size_t> order(volumes.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return volumes[a].path < volumes[b].path; });
  return order;
}

std::string IndexPage(const std::vector<Volume>& volumes, const std::vector<std::size_t>& order) {
  std::size_t files = 0;
  for (const Volume& v : volumes) files += v.files.size();
  std::string out = PageStart("GEOS catalogue", "");
  out += "<header><h1>GEOS catalogue</h1><p class=\"summary\">" + std::to_string(volumes.size()) +
         (volumes.size() == 1 ? " volume, " : " volumes, ") + std::to_string(files) +
         (files == 1 ? " file" : " files") + "</p>\n";
  // Hidden until the script shows it: without JavaScript the page is the
  // whole list, and no box that does nothing.
  out +=
      "<p class=\"filter\" id=\"filterbox\" hidden><label for=\"filter\">Filter</label> "
      "<input type=\"search\" id=\"filter\" autocomplete=\"off\" "
      "placeholder=\"disk, file or class name\"> <span id=\"shown\"></span></p></header>\n";
  out += "<ul class=\"volumes\" id=\"volumes\">\n";
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Volume& v = volumes[order[i]];
    out += "<li data-entry=\"" + std::to_string(i) +
           "\"><a class=\"path\" href=" + Href("", v.page) + ">" + EscapeHtml(v.path) + "</a>";
    out += "<span class=\"kind\">" + EscapeHtml(KindText(v)) + "</span>";
    if (v.disk) {
      out += "<span class=\"disk\">&quot;" + HostTextHtml(v.diskName) + "&quot;, " +
             HostTextHtml(v.diskId) + "</span>";
      if (v.blocksFree >= 0)
        out += "<span class=\"free\">" + std::to_string(v.blocksFree) + " blocks free</span>";
    }
    out += "<span class=\"count\">" + std::to_string(v.files.size()) +
           (v.files.size() == 1 ? " file" : " files") + "</span>";
    if (!v.faults.empty()) out += "<span class=\"damaged\">damaged</span>";
    std::string strip;
    std::size_t icons = 0, more = 0;
    for (const CatalogFile& f : v.files) {
      if (!f.hasIcon) continue;
      if (icons < kStripIcons) {
        strip += IconImage("", f, "icon");
        ++icons;
      } else {
        ++more;
      }
    }
    if (more > 0) strip += "<span class=\"more\">+" + std::to_string(more) + "</span>";
    if (!strip.empty()) out += "<span class=\"strip\">" + strip + "</span>";
    out += "</li>\n";
  }
  out += "</ul>\n<p id=\"nomatch\" hidden>No volume matches.</p>\n";
  out += "<script src=" + Href("", kNamesScript) + "></script>\n";
  // The filter: each entry shows while its line of names holds what was
  // typed, letter case ignored.
  out +=
      "<script>\n"
      "(function () {\n"
      "  var box = document.getElementById('filter');\n"
      "  var items = document.querySelectorAll('#volumes > li');\n"
      "  var shown = document.getElementById('shown');\n"
      "  var none = document.getElementById('nomatch');\n"
      "  if (!box || typeof catalogNames === 'undefined') return;\n"
      "  document.getElementById('filterbox').hidden = false;\n"
      "  var lowered = catalogNames.map(function (n) { return n.toLowerCase(); });\n"
      "  function narrow() {\n"
      "    var words = box.value.toLowerCase().split(/\\s+/).filter(Boolean);\n"
      "    var n = 0;\n"
      "    items.forEach(function (li) {\n"
      "      var names = lowered[li.getAttribute('data-entry')] || '';\n"
      "      var hit = words.every(function (w) { return names.indexOf(w) >= 0; });\n"
      "      li.hidden = !hit;\n"
      "      if (hit) n++;\n"
      "    });\n"
      "    shown.textContent = words.length ? n + ' of ' + items.length : '';\n"
      "    none.hidden = n > 0;\n"
      "  }\n"
      "  box.addEventListener('input', narrow);\n"
      "  if (location.hash.length > 1) {\n"
      "    box.value = decodeURIComponent(location.hash.slice(1));\n"
      "  }\n"
      "  narrow();\n"
      "})();\n"
      "</script>\n";
  return out + PageEnd();
}

std::string NamesScript(const std::vector<Volume>& volumes, const std::vector<std::size_t>& order) {
  std::string out =
      "// The names the filter of index.html matches, a line per entry.\nvar catalogNames = [\n";
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Volume& v = volumes[order[i]];
    std::string names = v.path + "\n" + Utf8(v.diskName);
    for (const CatalogFile& f : v.files) {
      names += "\n" + Utf8(f.fields.name);
      if (!f.fields.geosClass.empty()) names += "\n" + Utf8(f.fields.geosClass);
    }
    out += "  " + JsString(names) + (i + 1 < order.size() ? ",\n" : "\n");
  }
  return out + "];\n";
}

std::string JsString(std::string_view utf8) {
  const std::string text = SoundUtf8(utf8);
  std::string out = "\"";
  for (char c : text) {
    const auto b = static_cast<uint8_t>(c);
    if (c == '"' || c == '\\' || c == '<' || c == '>' || c == '&' || c == '\'' || b < 0x20 ||
        b == 0x7F) {
      out += "\\u00" + FormatHex(b, 2);
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string VolumePage(const Volume& v) {
  std::string out = PageStart(EscapeHtml(v.path), "");
  out += "<nav><a href=" + Href("", kIndexPage) + ">Catalogue</a></nav>\n";
  out +=
      "<header><h1>" + EscapeHtml(v.path) + "</h1><p class=\"summary\">" + EscapeHtml(KindText(v));
  if (v.disk) {
    out += ", disk &quot;" + HostTextHtml(v.diskName) + "&quot;, " + HostTextHtml(v.diskId);
  }
  out += ", " + std::to_string(v.files.size()) + (v.files.size() == 1 ? " file" : " files");
  if (v.disk && v.blocksFree >= 0) out += ", " + std::to_string(v.blocksFree) + " blocks free";
  out += "</p>" + FaultList(v.faults) + "</header>\n";
  out +=
      "<table class=\"directory\">\n<thead><tr><th></th><th>Name</th><th>Type</th>"
      "<th class=\"num\">Blocks</th><th>Structure</th><th>GEOS type</th><th>Class</th>"
      "<th>Date</th><th>Picture, text</th></tr></thead>\n<tbody>\n";
  for (const CatalogFile& f : v.files) {
    const ListingFields& l = f.fields;
    out += "<tr" + std::string(f.faults.empty() ? "" : " class=\"damaged\"") + "><td>" +
           IconImage("", f, "icon big") + "</td><td class=\"name\">";
    if (!f.page.empty()) {
      out += "<a href=" + Href("", f.page) + ">" + HostTextHtml(l.name) + "</a>";
    } else {
      out += HostTextHtml(l.name);
    }
    out += "</td><td>" + HostTextHtml(l.cbmType) + "</td><td class=\"num\">" +
           HostTextHtml(l.blocks) + "</td><td>" + HostTextHtml(l.structure) + "</td><td>" +
           HostTextHtml(l.geosType) + "</td><td>" + HostTextHtml(l.geosClass) + "</td><td>" +
           HostTextHtml(l.date) + "</td><td>";
    if (!f.thumbnail.empty()) {
      out += "<a href=" + Href("", f.page) + "><img class=\"thumb\" src=" + Href("", f.thumbnail) +
             " alt=\"\" loading=\"lazy\"></a>";
    }
    out += Description(f.description);
    if (!f.document.empty()) {
      out += "<a class=\"read\" href=" + Href("", f.document) + ">read the text</a> ";
    }
    if (!f.download.empty()) {
      out += "<a class=\"download\" href=" + Href("", f.download) + " download>converted file</a>";
    }
    out += FaultList(f.faults) + "</td></tr>\n";
  }
  out += "</tbody>\n</table>\n";
  return out + PageEnd();
}

std::string StyleSheet() {
  return R"(/* The catalogue's one style sheet: a list and tables that fit a phone's
   width, icons drawn large without blurring, and plain print. */
[hidden] { display: none !important; }
body { font-family: system-ui, sans-serif; margin: 0 auto; max-width: 70em; padding: 0.5em; color: #111; background: #fff; }
h1 { font-size: 1.4em; overflow-wrap: anywhere; }
nav a, .download, .read { margin-right: 1em; }
.summary { color: #444; }
.volumes { list-style: none; padding: 0; }
.volumes li { border-bottom: 1px solid #ccc; padding: 0.4em 0; display: flex; flex-wrap: wrap; gap: 0.3em 1em; align-items: center; }
.volumes .path { font-weight: bold; overflow-wrap: anywhere; }
.kind, .free, .count { color: #444; }
.damaged, .faults { color: #a00; }
.strip { display: flex; flex-wrap: wrap; gap: 2px; width: 100%; }
img.icon, .noicon { width: 24px; height: 21px; image-rendering: pixelated; image-rendering: crisp-edges; display: inline-block; }
img.icon.big, .noicon.big { width: 48px; height: 42px; }
img.icon, .noicon { outline: 1px solid #ddd; }  /* a blank icon still shows its place */
img.icon.huge { width: 96px; height: 84px; }
img.thumb { max-width: 160px; image-rendering: pixelated; display: block; }
img.picture { max-width: 100%; image-rendering: pixelated; }
table { border-collapse: collapse; width: 100%; }
th, td { text-align: left; vertical-align: top; padding: 0.2em 0.4em; border-bottom: 1px solid #ddd; }
td.num, th.num { text-align: right; }
.description { margin: 0.2em 0; color: #333; }
.faults { margin: 0.2em 0; padding-left: 1em; }
.filter input { font-size: 1em; width: 16em; max-width: 70vw; }
@media (max-width: 40em) {
  table.directory thead { display: none; }
  table.directory tr { display: block; border-bottom: 1px solid #ccc; padding: 0.3em 0; }
  table.directory td { display: inline-block; border: none; }
}
@media print {
  .filter, nav, .download { display: none; }
  body { max-width: none; }
  a { color: inherit; text-decoration: none; }
  tr, li { break-inside: avoid; }
}
)";
}

}  // namespace geos::catalog
