// XML documents as the atlas and font readers walk them, and by name from scripts.
#include <gtest/gtest.h>

#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "runtime/xml/Xml.h"

using rt::Value;
using rt::Xml;

namespace {
// Holds what a reader has to step over or decode: a declaration and a comment before the root, an
// entity in an attribute, another element between the two SubTextures, a nested element and a
// CDATA section.
const char* kAtlas = R"(<?xml version="1.0" encoding="utf-8"?>
<!-- made by hand -->
<TextureAtlas imagePath="bf.png">
  <SubTexture name="BF idle dance0000" x="0" y="0" width="400" height="390" frameX="-4" frameY="-6" frameWidth="410" frameHeight="400"/>
  <Other name="skip"/>
  <SubTexture name="BF &amp; co" x="1.5" y="2" width="3" height="4" rotated="true">
    <nested/>
  </SubTexture>
  <text>Hello <![CDATA[<world>]]></text>
</TextureAtlas>)";
}

TEST(Xml, DocumentElementsAndAttributes) {
  auto doc = Xml::parse(kAtlas);
  EXPECT_EQ(doc->nodeType(), Xml::Document);
  // The declaration and the comment come first in the document and are passed over here.
  auto root = doc->firstElement();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->nodeName(), "TextureAtlas");
  EXPECT_EQ(root->get("imagePath").value_or(""), "bf.png");
  auto subs = root->elementsNamed("SubTexture");
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_EQ(subs[0]->get("frameX").value_or(""), "-4");
  EXPECT_EQ(subs[1]->get("name").value_or(""), "BF & co");
  EXPECT_FALSE(subs[1]->exists("frameX"));
  EXPECT_FALSE(subs[1]->get("missing").has_value());
  // The names come in the order they are written, not sorted.
  EXPECT_EQ(subs[0]->attributes(),
            (std::vector<std::string>{"name", "x", "y", "width", "height", "frameX", "frameY", "frameWidth", "frameHeight"}));
  EXPECT_EQ(root->elements().size(), 4u);  // nested elements are not children of the root
  EXPECT_EQ(root->firstElementNamed("text")->innerText(), "Hello <world>");
  // innerText joins the text with the CDATA section after it; innerData stops before the section.
  EXPECT_EQ(root->firstElementNamed("text")->innerData(), "Hello ");
  EXPECT_EQ(subs[1]->parent()->nodeName(), "TextureAtlas");
  // A document has no name, and asking for one throws, so code that may hold either kind must look
  // at nodeType first.
  EXPECT_THROW(doc->nodeName(), rt::Exception);
  EXPECT_EQ(Xml::nodeTypeName(doc->nodeType()), std::string("Document"));
}

TEST(Xml, MalformedTextThrowsAndNodesOutliveTheirDocumentHandle) {
  EXPECT_THROW(Xml::parse("<a><b></a>"), rt::Exception);
  EXPECT_THROW(Xml::parse("<a x=\"1></a>"), rt::Exception);
  // A byte-order mark and a doctype do not hide the root.
  auto bom = Xml::parse("\xEF\xBB\xBF<!DOCTYPE font><font><info face=\"A\"/></font>");
  ASSERT_TRUE(bom->firstElement());
  EXPECT_EQ(bom->firstElement()->nodeName(), "font");
  // The doctype is kept as a node of its own, which is why firstChild and firstElement differ
  // here; the byte-order mark leaves no node before it.
  EXPECT_EQ(bom->firstChild()->nodeType(), Xml::DocType);
  // A text descriptor parses as a document without elements.
  auto txt = Xml::parse("info face=\"Arial\" size=32");
  // Plain text does not throw, so a font reader can tell the two formats apart by the null
  // element.
  EXPECT_FALSE(txt->firstElement());
  // Declared outside the block, so the document handle is gone before the node is read and changed
  // below.
  rt::Ref<Xml> sub;
  {
    auto doc = Xml::parse(kAtlas);
    sub = doc->firstElement()->firstElementNamed("SubTexture");
  }
  EXPECT_EQ(sub->get("height").value_or(""), "390");
  sub->set("height", "7");
  sub->set("new", "a<b");
  EXPECT_EQ(sub->toString().find("height=\"7\"") != std::string::npos, true);
  // The value is set as plain text and escaped when it is written out.
  EXPECT_NE(sub->toString().find("new=\"a&lt;b\""), std::string::npos);
}

TEST(Xml, ReachableByName) {
  // Called before the lookup, which must then find the class by name.
  Xml::staticClass();
  rt::ClassInfo* cls = rt::registry::findClass("Xml");
  ASSERT_NE(cls, nullptr);
  Value text[] = {Value("<r a=\"1\"><c/><c/></r>")};
  Value doc = rt::reflect::callMethod(Value(cls), "parse", text);
  Value root = rt::reflect::callMethod(doc, "firstElement", {});
  EXPECT_EQ(rt::reflect::getProperty(root, "nodeName").toString(), "r");
  Value a[] = {Value("a")}, b[] = {Value("b")};
  EXPECT_EQ(rt::reflect::callMethod(root, "get", a).toString(), "1");
  // A missing attribute, an empty optional in C++, arrives as null through a call by name.
  EXPECT_TRUE(rt::reflect::callMethod(root, "get", b).isNull());
  EXPECT_EQ(rt::reflect::callMethod(root, "elements", {}).length(), 2u);
  EXPECT_EQ(rt::reflect::getProperty(Value(cls), "Element").asInt(), Xml::Element);
}
