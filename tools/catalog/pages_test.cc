#include "tools/catalog/pages.h"

#include <gtest/gtest.h>

#include <string>

namespace geos::catalog {
namespace {

Volume Disk(const std::string& path, const std::string& name) {
  Volume v;
  v.path = path;
  v.kind = "D64";
  v.disk = true;
  v.geos = true;
  v.diskName = name;
  v.diskId = "ID";
  v.blocksFree = 600;
  v.page = "d0001.html";
  v.folder = "d0001";
  return v;
}

TEST(Pages, IndexOrderIsByPath) {
  std::vector<Volume> volumes{Disk("b.d64", "B"), Disk("a/z.d64", "Z"), Disk("a.d64", "A")};
  EXPECT_EQ(IndexOrder(volumes), (std::vector<std::size_t>{2, 1, 0}));
}

TEST(Pages, NamesOfTheCollectionAreEscapedInEveryPage) {
  Volume v = Disk("<evil>&\".d64", "<b>&'");
  CatalogFile f;
  f.fields.name = "A<B>&\"C'";
  f.fields.geosClass = "Class <i>";
  f.description = "say <hi>\nnext";
  f.page = "d0001/f001.html";
  v.files.push_back(f);
  std::vector<Volume> volumes{v};
  const std::string index = IndexPage(volumes, {0});
  const std::string page = VolumePage(v);
  for (const std::string& html : {index, page}) {
    EXPECT_EQ(html.find("<evil>"), std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_NE(html.find("&lt;evil&gt;&amp;&quot;.d64"), std::string::npos);
  }
  EXPECT_NE(page.find("A&lt;B&gt;&amp;&quot;C&#39;"), std::string::npos);
  EXPECT_NE(page.find("Class &lt;i&gt;"), std::string::npos);
  EXPECT_NE(page.find("say &lt;hi&gt;<br>next"), std::string::npos);
  const std::string names = NamesScript(volumes, {0});
  EXPECT_EQ(names.find("<evil"), std::string::npos);
  EXPECT_NE(names.find("\\u003Cevil\\u003E\\u0026\\u0022.d64"), std::string::npos);
  EXPECT_NE(names.find("A\\u003CB\\u003E\\u0026\\u0022C\\u0027"), std::string::npos);
}

TEST(Pages, JsStringEscapesWhatCouldEndIt) {
  EXPECT_EQ(JsString("a\"b\\c</script>\n"), "\"a\\u0022b\\u005Cc\\u003C/script\\u003E\\u000A\"");
  EXPECT_EQ(JsString("\xFF"), "\"\xEF\xBF\xBD\"");
}

TEST(Pages, EveryPageIsHtml5WithViewportAndStyle) {
  Volume v = Disk("x.d64", "X");
  std::vector<Volume> volumes{v};
  for (const std::string& html : {IndexPage(volumes, {0}), VolumePage(v)}) {
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html lang=\"en\">", 0), 0u);
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(html.find("name=\"viewport\""), std::string::npos);
    EXPECT_NE(html.find("href=\"style.css\""), std::string::npos);
    EXPECT_NE(html.find(kGenerator), std::string::npos);
  }
  EXPECT_NE(StyleSheet().find("image-rendering: pixelated"), std::string::npos);
  EXPECT_NE(StyleSheet().find("@media print"), std::string::npos);
}

}  // namespace
}  // namespace geos::catalog
